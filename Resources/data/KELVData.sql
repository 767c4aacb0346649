-- KELVData.sql: the shipped game database. The build turns this script into
-- KELVData.db (tools/seeddb.cpp); the game copies that file to the writable
-- directory on its first start and never replaces it. Texts are UTF-8; every
-- one is representable in GBK, the encoding the game holds them in.
--
-- Design notes
--
-- Levels. Boss health follows 30 x 1.16^(level-1), rounded to two significant
-- figures (three from 10,000 on): 30 on level 1, about 500 on level 20, 8,400
-- on level 39, 50,000 on level 51. A sword deals the number of its tile and a
-- stack of n tiles of value v makes about n^2 x v, so the curve grows about as
-- fast as a player's stacks do when they learn to stack stacks. The turn
-- limit is 20 + level/2 (20 on level 1, 45 on level 51). Boss levels (5, 7,
-- 11, 17, 23, 29, 34, 40, 46 and 52, the levels of the boss achievements)
-- get 1.6 x the health, 5 more turns, a warning picture and the tall row on
-- the map. From level 9 on the boss regains 1 % of its health after every
-- move (1.5 % on boss levels), at least 1. Level 1 is the tutorial (the only
-- frontier, completion 2) and is replayed for real once the tutorial is won.
-- Level 53 is the endless last level: its boss takes no damage, so it has no
-- turn limit, no regeneration and a 9,999,999 health display; it is a place
-- to chase the best score. Boss pictures share the number of the hit-face
-- pictures of their level (enemy/enemy_k.png beside
-- level/enemyAnimationLevel_k.png); the boss of level 5 is Emberhoof and the
-- boss of level 52 is Vargoth, the heroes those levels grant, as the
-- tutorial's boss is hero 1.
--
-- Heroes. Four tiers follow the box draws: heroes 1-4 (copper box, 1-2
-- stars), 5-8 (silver, 3 stars), 9-12 and 13-16 (gold, 4 and 5 stars); 17
-- and 18 come from levels 5 and 52. Base attack rises with the tier (8 to 26
-- percent; 40 for hero 18) and so does the attack per grade (1.0 to 2.7;
-- 3.5), so a grade-19 hero of the top tier with three weapons adds about 100
-- percent to the stacking multiplier. Heroes 1, 5, 8, 11 and 18 have no
-- active skill ("无") and make up for it with a higher attack; hero 8's
-- stacking bonus is passive and told in its introduction. The skill texts
-- say what each skill does on the board. Cool-down bases are 20 to 30 moves:
-- the game waits base - grade + 1 moves, so every base is at least 20 to keep
-- that at one move or more at grade 19. Every skill costs one knife (the
-- skill button shows "x 1"). Prices in knives: unlocking a hero not owned
-- 25 / 50 / 75 / 100 by tier (the texts the box reward passes along), 120 for
-- hero 17 and 200 for hero 18; deploying an owned hero 2 to 10. Heroes 17 and
-- 18 name the gold box as their tier since every unlock row names a box.
--
-- Experience. Grade g needs 30 x 1.42^(g-1) x f experience, f = 1.0 / 1.25 /
-- 1.5 / 1.8 by tier (1.4 for hero 17, 2.0 for hero 18), rounded to 5 (50
-- from 1,000): 30 to 16,550 for a tier-1 hero. A tap gives the sum of the
-- tapped tiles' numbers, so early grades come in a few moves and late grades
-- want stacked fish, cranes and horses.
--
-- Column types. The shipped game_levels, game_heros and lightning tables
-- carry the further columns the game reads. hero_attack is declared integer
-- and hero_grade_attack text, so their cells read back exactly as written
-- ("10", "2.5"); a float column would turn 10 into "10.0".
--
-- Achievements award 737 knives in all: 5 to 50 for the hero grades, 10 per
-- share, 5 to 30 for the bosses, 2 to 100 for the strike records, 2 to 50 for
-- the experience records, 5 to 20 for hero 4's bomb shots. The player starts
-- with 5 free knives (the daily refill level) and 10 bought ones.

BEGIN TRANSACTION;

-- Levels: health, turn limit and regeneration follow the curves above.
CREATE TABLE game_levels (level_uid integer primary key autoincrement,level_name nvarchar,level_completion bool,level_require_score integer,level_require_turn integer,level_score integer,level_enemy_image nvarchar,level_add_blood integer,level_is_boss integer,level_tip_image nvarchar);
INSERT INTO game_levels VALUES (1,'初出茅庐',2,30,20,0,'enemy/enemy_1.png',0,0,'');
INSERT INTO game_levels VALUES (2,'青石古道',0,35,21,0,'enemy/enemy_2.png',0,0,'');
INSERT INTO game_levels VALUES (3,'落霞山口',0,40,21,0,'enemy/enemy_3.png',0,0,'');
INSERT INTO game_levels VALUES (4,'柳溪渡头',0,47,22,0,'enemy/enemy_4.png',0,0,'');
INSERT INTO game_levels VALUES (5,'烬蹄烈原',0,87,27,0,'enemy/enemy_5.png',0,1,'level/bosstip_5.png');
INSERT INTO game_levels VALUES (6,'竹林小径',0,63,23,0,'enemy/enemy_1.png',0,0,'');
INSERT INTO game_levels VALUES (7,'赤焰雄关',0,120,28,0,'enemy/enemy_7.png',0,1,'level/bosstip_7.png');
INSERT INTO game_levels VALUES (8,'白沙河畔',0,85,24,0,'enemy/enemy_2.png',0,0,'');
INSERT INTO game_levels VALUES (9,'卧龙山岗',0,98,24,0,'enemy/enemy_3.png',1,0,'');
INSERT INTO game_levels VALUES (10,'听风悬崖',0,110,25,0,'enemy/enemy_4.png',1,0,'');
INSERT INTO game_levels VALUES (11,'寒冰洞窟',0,210,30,0,'enemy/enemy_11.png',3,1,'level/bosstip_11.png');
INSERT INTO game_levels VALUES (12,'断桥残雪',0,150,26,0,'enemy/enemy_1.png',2,0,'');
INSERT INTO game_levels VALUES (13,'枫叶山谷',0,180,26,0,'enemy/enemy_2.png',2,0,'');
INSERT INTO game_levels VALUES (14,'烽火高台',0,210,27,0,'enemy/enemy_7.png',2,0,'');
INSERT INTO game_levels VALUES (15,'月牙清泉',0,240,27,0,'enemy/enemy_3.png',2,0,'');
INSERT INTO game_levels VALUES (16,'古松山岭',0,280,28,0,'enemy/enemy_4.png',3,0,'');
INSERT INTO game_levels VALUES (17,'沙海迷城',0,520,33,0,'enemy/enemy_17.png',8,1,'level/bosstip_17.png');
INSERT INTO game_levels VALUES (18,'驼铃驿站',0,370,29,0,'enemy/enemy_2.png',4,0,'');
INSERT INTO game_levels VALUES (19,'黄沙古堡',0,430,29,0,'enemy/enemy_3.png',4,0,'');
INSERT INTO game_levels VALUES (20,'风蚀石林',0,500,30,0,'enemy/enemy_4.png',5,0,'');
INSERT INTO game_levels VALUES (21,'火云山麓',0,580,30,0,'enemy/enemy_7.png',6,0,'');
INSERT INTO game_levels VALUES (22,'碧水湖畔',0,680,31,0,'enemy/enemy_2.png',7,0,'');
INSERT INTO game_levels VALUES (23,'幽冥鬼域',0,1300,36,0,'enemy/enemy_23.png',20,1,'level/bosstip_23.png');
INSERT INTO game_levels VALUES (24,'荒村夜雨',0,910,32,0,'enemy/enemy_2.png',9,0,'');
INSERT INTO game_levels VALUES (25,'乱石荒岗',0,1100,32,0,'enemy/enemy_3.png',11,0,'');
INSERT INTO game_levels VALUES (26,'无名古寺',0,1200,33,0,'enemy/enemy_4.png',12,0,'');
INSERT INTO game_levels VALUES (27,'石像回廊',0,1400,33,0,'enemy/enemy_27.png',14,0,'');
INSERT INTO game_levels VALUES (28,'熔岩裂谷',0,1700,34,0,'enemy/enemy_7.png',17,0,'');
INSERT INTO game_levels VALUES (29,'雷鸣峰顶',0,3100,39,0,'enemy/enemy_29.png',46,1,'level/bosstip_29.png');
INSERT INTO game_levels VALUES (30,'云海栈道',0,2200,35,0,'enemy/enemy_2.png',22,0,'');
INSERT INTO game_levels VALUES (31,'天池秘境',0,2600,35,0,'enemy/enemy_3.png',26,0,'');
INSERT INTO game_levels VALUES (32,'落星平原',0,3000,36,0,'enemy/enemy_4.png',30,0,'');
INSERT INTO game_levels VALUES (33,'古神遗迹',0,3500,36,0,'enemy/enemy_27.png',35,0,'');
INSERT INTO game_levels VALUES (34,'深渊海眼',0,6400,42,0,'enemy/enemy_34.png',96,1,'level/bosstip_34.png');
INSERT INTO game_levels VALUES (35,'赤潮海岸',0,4700,37,0,'enemy/enemy_7.png',47,0,'');
INSERT INTO game_levels VALUES (36,'珊瑚迷宫',0,5400,38,0,'enemy/enemy_3.png',54,0,'');
INSERT INTO game_levels VALUES (37,'沉船墓地',0,6300,38,0,'enemy/enemy_4.png',63,0,'');
INSERT INTO game_levels VALUES (38,'石卫神殿',0,7300,39,0,'enemy/enemy_27.png',73,0,'');
INSERT INTO game_levels VALUES (39,'骷髅荒原',0,8400,39,0,'enemy/enemy_39.png',84,0,'');
INSERT INTO game_levels VALUES (40,'九头蛇沼',0,15700,45,0,'enemy/enemy_40.png',236,1,'level/bosstip_40.png');
INSERT INTO game_levels VALUES (41,'瘴气密林',0,11400,40,0,'enemy/enemy_3.png',114,0,'');
INSERT INTO game_levels VALUES (42,'焚天峡谷',0,13200,41,0,'enemy/enemy_7.png',132,0,'');
INSERT INTO game_levels VALUES (43,'蛇骨山脉',0,15300,41,0,'enemy/enemy_4.png',153,0,'');
INSERT INTO game_levels VALUES (44,'千佛石窟',0,17700,42,0,'enemy/enemy_27.png',177,0,'');
INSERT INTO game_levels VALUES (45,'亡灵要塞',0,20600,42,0,'enemy/enemy_39.png',206,0,'');
INSERT INTO game_levels VALUES (46,'炎龙巢穴',0,38200,48,0,'enemy/enemy_46.png',573,1,'level/bosstip_46.png');
INSERT INTO game_levels VALUES (47,'灰烬平原',0,27700,43,0,'enemy/enemy_2.png',277,0,'');
INSERT INTO game_levels VALUES (48,'断剑荒冢',0,32100,44,0,'enemy/enemy_4.png',321,0,'');
INSERT INTO game_levels VALUES (49,'烈阳神坛',0,37200,44,0,'enemy/enemy_7.png',372,0,'');
INSERT INTO game_levels VALUES (50,'万象石阵',0,43200,45,0,'enemy/enemy_27.png',432,0,'');
INSERT INTO game_levels VALUES (51,'冥河渡口',0,50100,45,0,'enemy/enemy_39.png',501,0,'');
INSERT INTO game_levels VALUES (52,'魔王之城',0,93000,51,0,'enemy/enemy_52.png',1395,1,'level/bosstip_52.png');
INSERT INTO game_levels VALUES (53,'混沌之巅',0,9999999,0,0,'enemy/enemy_53.png',0,0,'');

-- Heroes: nobody is owned or seated at the start; the tutorial grants hero 1.
CREATE TABLE game_heros (hero_uid integer primary key autoincrement,hero_name nvarchar,hero_image nvarchar,hero_star integer,hero_in_war bool,hero_is_had bool,hero_now_grade integer,hero_attack integer,hero_equipment nvarchar,hero_skill nvarchar,hero_skill_cooling integer,skill_comsume integer,hero_deploy_lightning integer,hero_now_experience integer,hero_grade_attack nvarchar,remain_skill_cooling integer,hero_introduce nvarchar,hero_head_image nvarchar);
INSERT INTO game_heros VALUES (1,'科尔文','hero/hero1.png',1,0,0,1,8,'无','无',20,1,2,0,'1.0',0,'山贼出身的刀客，被你击败后心服口服，从此追随左右。','hero/head1.png');
INSERT INTO game_heros VALUES (2,'塔莉丝拉','hero/hero2.png',1,0,0,1,9,'无','掷出铁扇，随机击碎棋盘上的一枚十字炸弹。',22,1,2,0,'1.2',0,'手持铁扇的游侠少女，扇风所至，炸弹无踪。','hero/head2.png');
INSERT INTO game_heros VALUES (3,'瓦诺斯','hero/hero3.png',2,0,0,1,10,'无','飞剑横扫，清除棋盘上所有的空白块。',24,1,3,0,'1.3',0,'沉默寡言的剑客，最见不得棋盘上空空荡荡。','hero/head3.png');
INSERT INTO game_heros VALUES (4,'佩拉戈尔','hero/hero4.png',2,0,0,1,11,'无','神箭射向每枚十字炸弹，连同它所在的整行整列一并摧毁。',28,1,3,0,'1.5',0,'百步穿杨的神射手，炸弹越多，他的箭越快。','hero/head4.png');
INSERT INTO game_heros VALUES (5,'塔诺凯尔','hero/hero5.png',3,0,0,1,15,'无','无',20,1,4,0,'1.8',0,'力大无穷的战士，不懂法术，只靠一身蛮力攻击敌人。','hero/head5.png');
INSERT INTO game_heros VALUES (6,'艾洛凡斯','hero/hero6.png',3,0,0,1,12,'无','施展挪移之术，让每枚十字炸弹与随机一块方块互换位置。',24,1,4,0,'1.5',0,'精通空间法术的术士，谈笑间移形换位。','hero/head6.png');
INSERT INTO game_heros VALUES (7,'斯卡恩','hero/hero7.png',3,0,0,1,13,'无','数值为一的方块升至十六，剑块还享有全队攻击加成。',26,1,4,0,'1.6',0,'战吼震天的将军，一声令下，弱小的方块也能变强。','hero/head7.png');
INSERT INTO game_heros VALUES (8,'莉森妮','hero/hero8.png',3,0,0,1,14,'无','无',20,1,4,0,'1.7',0,'温柔的治愈者。叠加剑块时，棋盘上每有一枚十字炸弹，叠加之力便多一分。','hero/head8.png');
INSERT INTO game_heros VALUES (9,'奥斯特拉文','hero/hero9.png',4,0,0,1,20,'无','御剑直刺，精准击碎一枚随机的十字炸弹。',23,1,6,0,'2.0',0,'御剑而行的仙人，一剑既出，从不落空。','hero/head9.png');
INSERT INTO game_heros VALUES (10,'奥索兰','hero/hero10.png',4,0,0,1,18,'无','静心冥想，使其他出战英雄的技能冷却减少十回合。',30,1,6,0,'2.0',0,'睿智的长老，能让同伴更快地重整旗鼓。','hero/head10.png');
INSERT INTO game_heros VALUES (11,'德拉沃斯克','hero/hero11.png',4,0,0,1,26,'无','无',20,1,6,0,'2.5',0,'身经百战的狂战士，攻击力极高，从不依赖技能。','hero/head11.png');
INSERT INTO game_heros VALUES (12,'米拉薇尔','hero/hero12.png',4,0,0,1,19,'无','呼唤旋风，打乱整个棋盘上的所有方块。',26,1,6,0,'2.1',0,'掌控风之力的女巫，一阵旋风便能改变战局。','hero/head12.png');
INSERT INTO game_heros VALUES (13,'凯斯特林','hero/hero13.png',5,0,0,1,24,'无','点石成剑，随机将鹤、鱼、马中的一种方块全部化为剑块。',28,1,8,0,'2.5',0,'神秘的炼金术士，能把一切化为锋利的剑。','hero/head13.png');
INSERT INTO game_heros VALUES (14,'阿斯托凡','hero/hero14.png',5,0,0,1,23,'无','以剑气化解危机，把所有十字炸弹变为空白块。',25,1,8,0,'2.4',0,'冷静的守护者，总能在爆炸之前化险为夷。','hero/head14.png');
INSERT INTO game_heros VALUES (15,'凯姆里斯','hero/hero15.png',5,0,0,1,25,'无','横扫千军，清除所有数值小于二的方块（空白块与十字炸弹除外）。',27,1,8,0,'2.6',0,'骁勇的骑兵统领，专门清扫战场上的杂兵。','hero/head15.png');
INSERT INTO game_heros VALUES (16,'诺克塔尔','hero/hero16.png',5,0,0,1,26,'无','万剑齐发，摧毁棋盘最下方的两行方块。',29,1,8,0,'2.7',0,'暗夜中的剑圣，万剑齐发之时天地变色。','hero/head16.png');
INSERT INTO game_heros VALUES (17,'烬蹄','hero/hero17.png',4,0,0,1,22,'无','烈焰奔袭，将整个棋盘重新洗牌。',27,1,5,0,'2.2',0,'浑身燃着烈焰的神驹，在第五关被你驯服。','hero/head17.png');
INSERT INTO game_heros VALUES (18,'瓦尔戈斯','hero/hero18.png',5,0,0,1,40,'无','无',20,1,10,0,'3.5',0,'曾经的魔王，被你击败后看清了真正的敌人，以无双之力与你并肩作战。','hero/head18.png');

-- Experience that fills the bar at each grade, for every hero and grade 1..19.
CREATE TABLE hero_upgrade (upgrade_uid integer primary key autoincrement,hero_id integer,hero_grade integer,grade_experience integer);
INSERT INTO hero_upgrade VALUES (1,1,1,30);
INSERT INTO hero_upgrade VALUES (2,1,2,45);
INSERT INTO hero_upgrade VALUES (3,1,3,60);
INSERT INTO hero_upgrade VALUES (4,1,4,85);
INSERT INTO hero_upgrade VALUES (5,1,5,120);
INSERT INTO hero_upgrade VALUES (6,1,6,175);
INSERT INTO hero_upgrade VALUES (7,1,7,245);
INSERT INTO hero_upgrade VALUES (8,1,8,350);
INSERT INTO hero_upgrade VALUES (9,1,9,495);
INSERT INTO hero_upgrade VALUES (10,1,10,705);
INSERT INTO hero_upgrade VALUES (11,1,11,1000);
INSERT INTO hero_upgrade VALUES (12,1,12,1400);
INSERT INTO hero_upgrade VALUES (13,1,13,2000);
INSERT INTO hero_upgrade VALUES (14,1,14,2850);
INSERT INTO hero_upgrade VALUES (15,1,15,4050);
INSERT INTO hero_upgrade VALUES (16,1,16,5750);
INSERT INTO hero_upgrade VALUES (17,1,17,8200);
INSERT INTO hero_upgrade VALUES (18,1,18,11650);
INSERT INTO hero_upgrade VALUES (19,1,19,16550);
INSERT INTO hero_upgrade VALUES (20,2,1,30);
INSERT INTO hero_upgrade VALUES (21,2,2,45);
INSERT INTO hero_upgrade VALUES (22,2,3,60);
INSERT INTO hero_upgrade VALUES (23,2,4,85);
INSERT INTO hero_upgrade VALUES (24,2,5,120);
INSERT INTO hero_upgrade VALUES (25,2,6,175);
INSERT INTO hero_upgrade VALUES (26,2,7,245);
INSERT INTO hero_upgrade VALUES (27,2,8,350);
INSERT INTO hero_upgrade VALUES (28,2,9,495);
INSERT INTO hero_upgrade VALUES (29,2,10,705);
INSERT INTO hero_upgrade VALUES (30,2,11,1000);
INSERT INTO hero_upgrade VALUES (31,2,12,1400);
INSERT INTO hero_upgrade VALUES (32,2,13,2000);
INSERT INTO hero_upgrade VALUES (33,2,14,2850);
INSERT INTO hero_upgrade VALUES (34,2,15,4050);
INSERT INTO hero_upgrade VALUES (35,2,16,5750);
INSERT INTO hero_upgrade VALUES (36,2,17,8200);
INSERT INTO hero_upgrade VALUES (37,2,18,11650);
INSERT INTO hero_upgrade VALUES (38,2,19,16550);
INSERT INTO hero_upgrade VALUES (39,3,1,30);
INSERT INTO hero_upgrade VALUES (40,3,2,45);
INSERT INTO hero_upgrade VALUES (41,3,3,60);
INSERT INTO hero_upgrade VALUES (42,3,4,85);
INSERT INTO hero_upgrade VALUES (43,3,5,120);
INSERT INTO hero_upgrade VALUES (44,3,6,175);
INSERT INTO hero_upgrade VALUES (45,3,7,245);
INSERT INTO hero_upgrade VALUES (46,3,8,350);
INSERT INTO hero_upgrade VALUES (47,3,9,495);
INSERT INTO hero_upgrade VALUES (48,3,10,705);
INSERT INTO hero_upgrade VALUES (49,3,11,1000);
INSERT INTO hero_upgrade VALUES (50,3,12,1400);
INSERT INTO hero_upgrade VALUES (51,3,13,2000);
INSERT INTO hero_upgrade VALUES (52,3,14,2850);
INSERT INTO hero_upgrade VALUES (53,3,15,4050);
INSERT INTO hero_upgrade VALUES (54,3,16,5750);
INSERT INTO hero_upgrade VALUES (55,3,17,8200);
INSERT INTO hero_upgrade VALUES (56,3,18,11650);
INSERT INTO hero_upgrade VALUES (57,3,19,16550);
INSERT INTO hero_upgrade VALUES (58,4,1,30);
INSERT INTO hero_upgrade VALUES (59,4,2,45);
INSERT INTO hero_upgrade VALUES (60,4,3,60);
INSERT INTO hero_upgrade VALUES (61,4,4,85);
INSERT INTO hero_upgrade VALUES (62,4,5,120);
INSERT INTO hero_upgrade VALUES (63,4,6,175);
INSERT INTO hero_upgrade VALUES (64,4,7,245);
INSERT INTO hero_upgrade VALUES (65,4,8,350);
INSERT INTO hero_upgrade VALUES (66,4,9,495);
INSERT INTO hero_upgrade VALUES (67,4,10,705);
INSERT INTO hero_upgrade VALUES (68,4,11,1000);
INSERT INTO hero_upgrade VALUES (69,4,12,1400);
INSERT INTO hero_upgrade VALUES (70,4,13,2000);
INSERT INTO hero_upgrade VALUES (71,4,14,2850);
INSERT INTO hero_upgrade VALUES (72,4,15,4050);
INSERT INTO hero_upgrade VALUES (73,4,16,5750);
INSERT INTO hero_upgrade VALUES (74,4,17,8200);
INSERT INTO hero_upgrade VALUES (75,4,18,11650);
INSERT INTO hero_upgrade VALUES (76,4,19,16550);
INSERT INTO hero_upgrade VALUES (77,5,1,40);
INSERT INTO hero_upgrade VALUES (78,5,2,55);
INSERT INTO hero_upgrade VALUES (79,5,3,75);
INSERT INTO hero_upgrade VALUES (80,5,4,105);
INSERT INTO hero_upgrade VALUES (81,5,5,150);
INSERT INTO hero_upgrade VALUES (82,5,6,215);
INSERT INTO hero_upgrade VALUES (83,5,7,305);
INSERT INTO hero_upgrade VALUES (84,5,8,435);
INSERT INTO hero_upgrade VALUES (85,5,9,620);
INSERT INTO hero_upgrade VALUES (86,5,10,880);
INSERT INTO hero_upgrade VALUES (87,5,11,1250);
INSERT INTO hero_upgrade VALUES (88,5,12,1800);
INSERT INTO hero_upgrade VALUES (89,5,13,2500);
INSERT INTO hero_upgrade VALUES (90,5,14,3600);
INSERT INTO hero_upgrade VALUES (91,5,15,5100);
INSERT INTO hero_upgrade VALUES (92,5,16,7200);
INSERT INTO hero_upgrade VALUES (93,5,17,10250);
INSERT INTO hero_upgrade VALUES (94,5,18,14550);
INSERT INTO hero_upgrade VALUES (95,5,19,20650);
INSERT INTO hero_upgrade VALUES (96,6,1,40);
INSERT INTO hero_upgrade VALUES (97,6,2,55);
INSERT INTO hero_upgrade VALUES (98,6,3,75);
INSERT INTO hero_upgrade VALUES (99,6,4,105);
INSERT INTO hero_upgrade VALUES (100,6,5,150);
INSERT INTO hero_upgrade VALUES (101,6,6,215);
INSERT INTO hero_upgrade VALUES (102,6,7,305);
INSERT INTO hero_upgrade VALUES (103,6,8,435);
INSERT INTO hero_upgrade VALUES (104,6,9,620);
INSERT INTO hero_upgrade VALUES (105,6,10,880);
INSERT INTO hero_upgrade VALUES (106,6,11,1250);
INSERT INTO hero_upgrade VALUES (107,6,12,1800);
INSERT INTO hero_upgrade VALUES (108,6,13,2500);
INSERT INTO hero_upgrade VALUES (109,6,14,3600);
INSERT INTO hero_upgrade VALUES (110,6,15,5100);
INSERT INTO hero_upgrade VALUES (111,6,16,7200);
INSERT INTO hero_upgrade VALUES (112,6,17,10250);
INSERT INTO hero_upgrade VALUES (113,6,18,14550);
INSERT INTO hero_upgrade VALUES (114,6,19,20650);
INSERT INTO hero_upgrade VALUES (115,7,1,40);
INSERT INTO hero_upgrade VALUES (116,7,2,55);
INSERT INTO hero_upgrade VALUES (117,7,3,75);
INSERT INTO hero_upgrade VALUES (118,7,4,105);
INSERT INTO hero_upgrade VALUES (119,7,5,150);
INSERT INTO hero_upgrade VALUES (120,7,6,215);
INSERT INTO hero_upgrade VALUES (121,7,7,305);
INSERT INTO hero_upgrade VALUES (122,7,8,435);
INSERT INTO hero_upgrade VALUES (123,7,9,620);
INSERT INTO hero_upgrade VALUES (124,7,10,880);
INSERT INTO hero_upgrade VALUES (125,7,11,1250);
INSERT INTO hero_upgrade VALUES (126,7,12,1800);
INSERT INTO hero_upgrade VALUES (127,7,13,2500);
INSERT INTO hero_upgrade VALUES (128,7,14,3600);
INSERT INTO hero_upgrade VALUES (129,7,15,5100);
INSERT INTO hero_upgrade VALUES (130,7,16,7200);
INSERT INTO hero_upgrade VALUES (131,7,17,10250);
INSERT INTO hero_upgrade VALUES (132,7,18,14550);
INSERT INTO hero_upgrade VALUES (133,7,19,20650);
INSERT INTO hero_upgrade VALUES (134,8,1,40);
INSERT INTO hero_upgrade VALUES (135,8,2,55);
INSERT INTO hero_upgrade VALUES (136,8,3,75);
INSERT INTO hero_upgrade VALUES (137,8,4,105);
INSERT INTO hero_upgrade VALUES (138,8,5,150);
INSERT INTO hero_upgrade VALUES (139,8,6,215);
INSERT INTO hero_upgrade VALUES (140,8,7,305);
INSERT INTO hero_upgrade VALUES (141,8,8,435);
INSERT INTO hero_upgrade VALUES (142,8,9,620);
INSERT INTO hero_upgrade VALUES (143,8,10,880);
INSERT INTO hero_upgrade VALUES (144,8,11,1250);
INSERT INTO hero_upgrade VALUES (145,8,12,1800);
INSERT INTO hero_upgrade VALUES (146,8,13,2500);
INSERT INTO hero_upgrade VALUES (147,8,14,3600);
INSERT INTO hero_upgrade VALUES (148,8,15,5100);
INSERT INTO hero_upgrade VALUES (149,8,16,7200);
INSERT INTO hero_upgrade VALUES (150,8,17,10250);
INSERT INTO hero_upgrade VALUES (151,8,18,14550);
INSERT INTO hero_upgrade VALUES (152,8,19,20650);
INSERT INTO hero_upgrade VALUES (153,9,1,45);
INSERT INTO hero_upgrade VALUES (154,9,2,65);
INSERT INTO hero_upgrade VALUES (155,9,3,90);
INSERT INTO hero_upgrade VALUES (156,9,4,130);
INSERT INTO hero_upgrade VALUES (157,9,5,185);
INSERT INTO hero_upgrade VALUES (158,9,6,260);
INSERT INTO hero_upgrade VALUES (159,9,7,370);
INSERT INTO hero_upgrade VALUES (160,9,8,525);
INSERT INTO hero_upgrade VALUES (161,9,9,745);
INSERT INTO hero_upgrade VALUES (162,9,10,1050);
INSERT INTO hero_upgrade VALUES (163,9,11,1500);
INSERT INTO hero_upgrade VALUES (164,9,12,2150);
INSERT INTO hero_upgrade VALUES (165,9,13,3000);
INSERT INTO hero_upgrade VALUES (166,9,14,4300);
INSERT INTO hero_upgrade VALUES (167,9,15,6100);
INSERT INTO hero_upgrade VALUES (168,9,16,8650);
INSERT INTO hero_upgrade VALUES (169,9,17,12300);
INSERT INTO hero_upgrade VALUES (170,9,18,17450);
INSERT INTO hero_upgrade VALUES (171,9,19,24800);
INSERT INTO hero_upgrade VALUES (172,10,1,45);
INSERT INTO hero_upgrade VALUES (173,10,2,65);
INSERT INTO hero_upgrade VALUES (174,10,3,90);
INSERT INTO hero_upgrade VALUES (175,10,4,130);
INSERT INTO hero_upgrade VALUES (176,10,5,185);
INSERT INTO hero_upgrade VALUES (177,10,6,260);
INSERT INTO hero_upgrade VALUES (178,10,7,370);
INSERT INTO hero_upgrade VALUES (179,10,8,525);
INSERT INTO hero_upgrade VALUES (180,10,9,745);
INSERT INTO hero_upgrade VALUES (181,10,10,1050);
INSERT INTO hero_upgrade VALUES (182,10,11,1500);
INSERT INTO hero_upgrade VALUES (183,10,12,2150);
INSERT INTO hero_upgrade VALUES (184,10,13,3000);
INSERT INTO hero_upgrade VALUES (185,10,14,4300);
INSERT INTO hero_upgrade VALUES (186,10,15,6100);
INSERT INTO hero_upgrade VALUES (187,10,16,8650);
INSERT INTO hero_upgrade VALUES (188,10,17,12300);
INSERT INTO hero_upgrade VALUES (189,10,18,17450);
INSERT INTO hero_upgrade VALUES (190,10,19,24800);
INSERT INTO hero_upgrade VALUES (191,11,1,45);
INSERT INTO hero_upgrade VALUES (192,11,2,65);
INSERT INTO hero_upgrade VALUES (193,11,3,90);
INSERT INTO hero_upgrade VALUES (194,11,4,130);
INSERT INTO hero_upgrade VALUES (195,11,5,185);
INSERT INTO hero_upgrade VALUES (196,11,6,260);
INSERT INTO hero_upgrade VALUES (197,11,7,370);
INSERT INTO hero_upgrade VALUES (198,11,8,525);
INSERT INTO hero_upgrade VALUES (199,11,9,745);
INSERT INTO hero_upgrade VALUES (200,11,10,1050);
INSERT INTO hero_upgrade VALUES (201,11,11,1500);
INSERT INTO hero_upgrade VALUES (202,11,12,2150);
INSERT INTO hero_upgrade VALUES (203,11,13,3000);
INSERT INTO hero_upgrade VALUES (204,11,14,4300);
INSERT INTO hero_upgrade VALUES (205,11,15,6100);
INSERT INTO hero_upgrade VALUES (206,11,16,8650);
INSERT INTO hero_upgrade VALUES (207,11,17,12300);
INSERT INTO hero_upgrade VALUES (208,11,18,17450);
INSERT INTO hero_upgrade VALUES (209,11,19,24800);
INSERT INTO hero_upgrade VALUES (210,12,1,45);
INSERT INTO hero_upgrade VALUES (211,12,2,65);
INSERT INTO hero_upgrade VALUES (212,12,3,90);
INSERT INTO hero_upgrade VALUES (213,12,4,130);
INSERT INTO hero_upgrade VALUES (214,12,5,185);
INSERT INTO hero_upgrade VALUES (215,12,6,260);
INSERT INTO hero_upgrade VALUES (216,12,7,370);
INSERT INTO hero_upgrade VALUES (217,12,8,525);
INSERT INTO hero_upgrade VALUES (218,12,9,745);
INSERT INTO hero_upgrade VALUES (219,12,10,1050);
INSERT INTO hero_upgrade VALUES (220,12,11,1500);
INSERT INTO hero_upgrade VALUES (221,12,12,2150);
INSERT INTO hero_upgrade VALUES (222,12,13,3000);
INSERT INTO hero_upgrade VALUES (223,12,14,4300);
INSERT INTO hero_upgrade VALUES (224,12,15,6100);
INSERT INTO hero_upgrade VALUES (225,12,16,8650);
INSERT INTO hero_upgrade VALUES (226,12,17,12300);
INSERT INTO hero_upgrade VALUES (227,12,18,17450);
INSERT INTO hero_upgrade VALUES (228,12,19,24800);
INSERT INTO hero_upgrade VALUES (229,13,1,55);
INSERT INTO hero_upgrade VALUES (230,13,2,75);
INSERT INTO hero_upgrade VALUES (231,13,3,110);
INSERT INTO hero_upgrade VALUES (232,13,4,155);
INSERT INTO hero_upgrade VALUES (233,13,5,220);
INSERT INTO hero_upgrade VALUES (234,13,6,310);
INSERT INTO hero_upgrade VALUES (235,13,7,445);
INSERT INTO hero_upgrade VALUES (236,13,8,630);
INSERT INTO hero_upgrade VALUES (237,13,9,895);
INSERT INTO hero_upgrade VALUES (238,13,10,1250);
INSERT INTO hero_upgrade VALUES (239,13,11,1800);
INSERT INTO hero_upgrade VALUES (240,13,12,2550);
INSERT INTO hero_upgrade VALUES (241,13,13,3650);
INSERT INTO hero_upgrade VALUES (242,13,14,5150);
INSERT INTO hero_upgrade VALUES (243,13,15,7300);
INSERT INTO hero_upgrade VALUES (244,13,16,10400);
INSERT INTO hero_upgrade VALUES (245,13,17,14750);
INSERT INTO hero_upgrade VALUES (246,13,18,20950);
INSERT INTO hero_upgrade VALUES (247,13,19,29750);
INSERT INTO hero_upgrade VALUES (248,14,1,55);
INSERT INTO hero_upgrade VALUES (249,14,2,75);
INSERT INTO hero_upgrade VALUES (250,14,3,110);
INSERT INTO hero_upgrade VALUES (251,14,4,155);
INSERT INTO hero_upgrade VALUES (252,14,5,220);
INSERT INTO hero_upgrade VALUES (253,14,6,310);
INSERT INTO hero_upgrade VALUES (254,14,7,445);
INSERT INTO hero_upgrade VALUES (255,14,8,630);
INSERT INTO hero_upgrade VALUES (256,14,9,895);
INSERT INTO hero_upgrade VALUES (257,14,10,1250);
INSERT INTO hero_upgrade VALUES (258,14,11,1800);
INSERT INTO hero_upgrade VALUES (259,14,12,2550);
INSERT INTO hero_upgrade VALUES (260,14,13,3650);
INSERT INTO hero_upgrade VALUES (261,14,14,5150);
INSERT INTO hero_upgrade VALUES (262,14,15,7300);
INSERT INTO hero_upgrade VALUES (263,14,16,10400);
INSERT INTO hero_upgrade VALUES (264,14,17,14750);
INSERT INTO hero_upgrade VALUES (265,14,18,20950);
INSERT INTO hero_upgrade VALUES (266,14,19,29750);
INSERT INTO hero_upgrade VALUES (267,15,1,55);
INSERT INTO hero_upgrade VALUES (268,15,2,75);
INSERT INTO hero_upgrade VALUES (269,15,3,110);
INSERT INTO hero_upgrade VALUES (270,15,4,155);
INSERT INTO hero_upgrade VALUES (271,15,5,220);
INSERT INTO hero_upgrade VALUES (272,15,6,310);
INSERT INTO hero_upgrade VALUES (273,15,7,445);
INSERT INTO hero_upgrade VALUES (274,15,8,630);
INSERT INTO hero_upgrade VALUES (275,15,9,895);
INSERT INTO hero_upgrade VALUES (276,15,10,1250);
INSERT INTO hero_upgrade VALUES (277,15,11,1800);
INSERT INTO hero_upgrade VALUES (278,15,12,2550);
INSERT INTO hero_upgrade VALUES (279,15,13,3650);
INSERT INTO hero_upgrade VALUES (280,15,14,5150);
INSERT INTO hero_upgrade VALUES (281,15,15,7300);
INSERT INTO hero_upgrade VALUES (282,15,16,10400);
INSERT INTO hero_upgrade VALUES (283,15,17,14750);
INSERT INTO hero_upgrade VALUES (284,15,18,20950);
INSERT INTO hero_upgrade VALUES (285,15,19,29750);
INSERT INTO hero_upgrade VALUES (286,16,1,55);
INSERT INTO hero_upgrade VALUES (287,16,2,75);
INSERT INTO hero_upgrade VALUES (288,16,3,110);
INSERT INTO hero_upgrade VALUES (289,16,4,155);
INSERT INTO hero_upgrade VALUES (290,16,5,220);
INSERT INTO hero_upgrade VALUES (291,16,6,310);
INSERT INTO hero_upgrade VALUES (292,16,7,445);
INSERT INTO hero_upgrade VALUES (293,16,8,630);
INSERT INTO hero_upgrade VALUES (294,16,9,895);
INSERT INTO hero_upgrade VALUES (295,16,10,1250);
INSERT INTO hero_upgrade VALUES (296,16,11,1800);
INSERT INTO hero_upgrade VALUES (297,16,12,2550);
INSERT INTO hero_upgrade VALUES (298,16,13,3650);
INSERT INTO hero_upgrade VALUES (299,16,14,5150);
INSERT INTO hero_upgrade VALUES (300,16,15,7300);
INSERT INTO hero_upgrade VALUES (301,16,16,10400);
INSERT INTO hero_upgrade VALUES (302,16,17,14750);
INSERT INTO hero_upgrade VALUES (303,16,18,20950);
INSERT INTO hero_upgrade VALUES (304,16,19,29750);
INSERT INTO hero_upgrade VALUES (305,17,1,40);
INSERT INTO hero_upgrade VALUES (306,17,2,60);
INSERT INTO hero_upgrade VALUES (307,17,3,85);
INSERT INTO hero_upgrade VALUES (308,17,4,120);
INSERT INTO hero_upgrade VALUES (309,17,5,170);
INSERT INTO hero_upgrade VALUES (310,17,6,240);
INSERT INTO hero_upgrade VALUES (311,17,7,345);
INSERT INTO hero_upgrade VALUES (312,17,8,490);
INSERT INTO hero_upgrade VALUES (313,17,9,695);
INSERT INTO hero_upgrade VALUES (314,17,10,985);
INSERT INTO hero_upgrade VALUES (315,17,11,1400);
INSERT INTO hero_upgrade VALUES (316,17,12,2000);
INSERT INTO hero_upgrade VALUES (317,17,13,2800);
INSERT INTO hero_upgrade VALUES (318,17,14,4000);
INSERT INTO hero_upgrade VALUES (319,17,15,5700);
INSERT INTO hero_upgrade VALUES (320,17,16,8100);
INSERT INTO hero_upgrade VALUES (321,17,17,11500);
INSERT INTO hero_upgrade VALUES (322,17,18,16300);
INSERT INTO hero_upgrade VALUES (323,17,19,23150);
INSERT INTO hero_upgrade VALUES (324,18,1,60);
INSERT INTO hero_upgrade VALUES (325,18,2,85);
INSERT INTO hero_upgrade VALUES (326,18,3,120);
INSERT INTO hero_upgrade VALUES (327,18,4,170);
INSERT INTO hero_upgrade VALUES (328,18,5,245);
INSERT INTO hero_upgrade VALUES (329,18,6,345);
INSERT INTO hero_upgrade VALUES (330,18,7,490);
INSERT INTO hero_upgrade VALUES (331,18,8,700);
INSERT INTO hero_upgrade VALUES (332,18,9,990);
INSERT INTO hero_upgrade VALUES (333,18,10,1400);
INSERT INTO hero_upgrade VALUES (334,18,11,2000);
INSERT INTO hero_upgrade VALUES (335,18,12,2850);
INSERT INTO hero_upgrade VALUES (336,18,13,4050);
INSERT INTO hero_upgrade VALUES (337,18,14,5750);
INSERT INTO hero_upgrade VALUES (338,18,15,8150);
INSERT INTO hero_upgrade VALUES (339,18,16,11550);
INSERT INTO hero_upgrade VALUES (340,18,17,16400);
INSERT INTO hero_upgrade VALUES (341,18,18,23300);
INSERT INTO hero_upgrade VALUES (342,18,19,33050);

-- Unlock rules: the box tier that gives the hero, and its price in knives while not owned.
CREATE TABLE unlock_hero (unlock_uid integer primary key autoincrement,hero_id integer,unlock_box nvarchar,unlock_lightning integer);
INSERT INTO unlock_hero VALUES (1,1,'铜',25);
INSERT INTO unlock_hero VALUES (2,2,'铜',25);
INSERT INTO unlock_hero VALUES (3,3,'铜',25);
INSERT INTO unlock_hero VALUES (4,4,'铜',25);
INSERT INTO unlock_hero VALUES (5,5,'银',50);
INSERT INTO unlock_hero VALUES (6,6,'银',50);
INSERT INTO unlock_hero VALUES (7,7,'银',50);
INSERT INTO unlock_hero VALUES (8,8,'银',50);
INSERT INTO unlock_hero VALUES (9,9,'金',75);
INSERT INTO unlock_hero VALUES (10,10,'金',75);
INSERT INTO unlock_hero VALUES (11,11,'金',75);
INSERT INTO unlock_hero VALUES (12,12,'金',75);
INSERT INTO unlock_hero VALUES (13,13,'金',100);
INSERT INTO unlock_hero VALUES (14,14,'金',100);
INSERT INTO unlock_hero VALUES (15,15,'金',100);
INSERT INTO unlock_hero VALUES (16,16,'金',100);
INSERT INTO unlock_hero VALUES (17,17,'金',120);
INSERT INTO unlock_hero VALUES (18,18,'金',200);

-- Achievements: uid order as the achievement rules check them.
CREATE TABLE achievement (achieve_uid integer primary key autoincrement,achieve_descript nvarchar,achieve_awards integer,achieve_completion bool, achieve_image nvarcher);
INSERT INTO achievement VALUES (1,'英雄首次升级',5,0,'achieve/achieve_1.png');
INSERT INTO achievement VALUES (2,'英雄升到5级',10,0,'achieve/achieve_2.png');
INSERT INTO achievement VALUES (3,'英雄升到10级',20,0,'achieve/achieve_3.png');
INSERT INTO achievement VALUES (4,'英雄升到满级19级',50,0,'achieve/achieve_4.png');
INSERT INTO achievement VALUES (5,'分享通关截图',10,0,'achieve/achieve_5.png');
INSERT INTO achievement VALUES (6,'把游戏分享给朋友',10,0,'achieve/achieve_6.png');
INSERT INTO achievement VALUES (7,'击败第5关首领烬蹄',5,0,'achieve/achieve_7.png');
INSERT INTO achievement VALUES (8,'击败第7关首领赤焰将军',5,0,'achieve/achieve_8.png');
INSERT INTO achievement VALUES (9,'击败第11关首领寒冰巫师',8,0,'achieve/achieve_9.png');
INSERT INTO achievement VALUES (10,'击败第17关首领沙海巨蜥',10,0,'achieve/achieve_10.png');
INSERT INTO achievement VALUES (11,'击败第23关首领幽冥鬼王',12,0,'achieve/achieve_11.png');
INSERT INTO achievement VALUES (12,'击败第29关首领雷鸣天鹰',15,0,'achieve/achieve_12.png');
INSERT INTO achievement VALUES (13,'击败第34关首领深渊海妖',18,0,'achieve/achieve_13.png');
INSERT INTO achievement VALUES (14,'击败第40关首领九头蛇魔',20,0,'achieve/achieve_14.png');
INSERT INTO achievement VALUES (15,'击败第46关首领炎龙',25,0,'achieve/achieve_15.png');
INSERT INTO achievement VALUES (16,'击败第52关首领瓦尔戈斯',30,0,'achieve/achieve_16.png');
INSERT INTO achievement VALUES (17,'单次打击伤害达到100',2,0,'achieve/achieve_17.png');
INSERT INTO achievement VALUES (18,'单次打击伤害达到1000',5,0,'achieve/achieve_18.png');
INSERT INTO achievement VALUES (19,'单次打击伤害达到1万',10,0,'achieve/achieve_19.png');
INSERT INTO achievement VALUES (20,'单次打击伤害达到10万',15,0,'achieve/achieve_20.png');
INSERT INTO achievement VALUES (21,'单次打击伤害达到100万',20,0,'achieve/achieve_21.png');
INSERT INTO achievement VALUES (22,'单次打击伤害达到1000万',30,0,'achieve/achieve_22.png');
INSERT INTO achievement VALUES (23,'单次打击伤害达到2500万',40,0,'achieve/achieve_23.png');
INSERT INTO achievement VALUES (24,'单次打击伤害达到5000万',50,0,'achieve/achieve_24.png');
INSERT INTO achievement VALUES (25,'单次打击伤害达到7500万',60,0,'achieve/achieve_25.png');
INSERT INTO achievement VALUES (26,'单次打击伤害达到10亿',100,0,'achieve/achieve_26.png');
INSERT INTO achievement VALUES (27,'单次获得100经验',2,0,'achieve/achieve_27.png');
INSERT INTO achievement VALUES (28,'单次获得1000经验',5,0,'achieve/achieve_28.png');
INSERT INTO achievement VALUES (29,'单次获得1万经验',10,0,'achieve/achieve_29.png');
INSERT INTO achievement VALUES (30,'单次获得10万经验',20,0,'achieve/achieve_30.png');
INSERT INTO achievement VALUES (31,'单次获得100万经验',30,0,'achieve/achieve_31.png');
INSERT INTO achievement VALUES (32,'单次获得1000万经验',50,0,'achieve/achieve_32.png');
INSERT INTO achievement VALUES (33,'佩拉戈尔射中3枚炸弹',5,0,'achieve/achieve_33.png');
INSERT INTO achievement VALUES (34,'佩拉戈尔射中6枚炸弹',10,0,'achieve/achieve_34.png');
INSERT INTO achievement VALUES (35,'佩拉戈尔射中12枚炸弹',20,0,'achieve/achieve_35.png');

-- Battle seats: empty until the first hero is seated.
CREATE TABLE hero_war (hero_war_uid integer primary key autoincrement,hero_id integer,order_num integer);

-- Knives: 5 free (the daily refill level) and 10 bought/awarded to start with.
CREATE TABLE lightning (lightning_uid integer primary key autoincrement,total_lightning integer,renew_lightning integer,get_lightning integer,other_lightning integer,fixed_lightning integer);
INSERT INTO lightning VALUES (1,15,5,0,10,5);

-- The player: no best score, an old last-start date (the first start gets the daily reward),
-- no saved board, tutorial not done, music and sound on.
CREATE TABLE user_info (user_uid integer primary key autoincrement,higher_score integer,lastlogin_date datetime,read_cards_matrix integer,now_level_score integer, now_level_turn integer,new_guide_flag integer, music_switch integer, sound_switch integer);
INSERT INTO user_info VALUES (1,0,'20000101',0,0,0,0,1,1);

-- The saved board: one row per cell (uid = 8 x row + column + 1); not resumed at the
-- start (read_cards_matrix 0), so it is only a valid placeholder.
CREATE TABLE cards_matrix (card_uid integer primary key autoincrement,card_column integer,card_row integer,card_type integer,card_number integer,card_box_type integer);
INSERT INTO cards_matrix VALUES (1,0,0,1,1,0);
INSERT INTO cards_matrix VALUES (2,1,0,4,1,0);
INSERT INTO cards_matrix VALUES (3,2,0,3,1,0);
INSERT INTO cards_matrix VALUES (4,3,0,2,1,0);
INSERT INTO cards_matrix VALUES (5,4,0,1,1,0);
INSERT INTO cards_matrix VALUES (6,5,0,4,1,0);
INSERT INTO cards_matrix VALUES (7,6,0,3,1,0);
INSERT INTO cards_matrix VALUES (8,7,0,2,1,0);
INSERT INTO cards_matrix VALUES (9,0,1,2,1,0);
INSERT INTO cards_matrix VALUES (10,1,1,2,1,0);
INSERT INTO cards_matrix VALUES (11,2,1,2,1,0);
INSERT INTO cards_matrix VALUES (12,3,1,3,1,0);
INSERT INTO cards_matrix VALUES (13,4,1,3,1,0);
INSERT INTO cards_matrix VALUES (14,5,1,3,1,0);
INSERT INTO cards_matrix VALUES (15,6,1,4,1,0);
INSERT INTO cards_matrix VALUES (16,7,1,4,1,0);
INSERT INTO cards_matrix VALUES (17,0,2,3,1,0);
INSERT INTO cards_matrix VALUES (18,1,2,4,1,0);
INSERT INTO cards_matrix VALUES (19,2,2,2,1,0);
INSERT INTO cards_matrix VALUES (20,3,2,4,1,0);
INSERT INTO cards_matrix VALUES (21,4,2,1,1,0);
INSERT INTO cards_matrix VALUES (22,5,2,3,1,0);
INSERT INTO cards_matrix VALUES (23,6,2,1,1,0);
INSERT INTO cards_matrix VALUES (24,7,2,2,1,0);
INSERT INTO cards_matrix VALUES (25,0,3,4,1,0);
INSERT INTO cards_matrix VALUES (26,1,3,3,1,0);
INSERT INTO cards_matrix VALUES (27,2,3,2,1,0);
INSERT INTO cards_matrix VALUES (28,3,3,1,1,0);
INSERT INTO cards_matrix VALUES (29,4,3,4,1,0);
INSERT INTO cards_matrix VALUES (30,5,3,3,1,0);
INSERT INTO cards_matrix VALUES (31,6,3,2,1,0);
INSERT INTO cards_matrix VALUES (32,7,3,1,1,0);
INSERT INTO cards_matrix VALUES (33,0,4,1,1,0);
INSERT INTO cards_matrix VALUES (34,1,4,1,1,0);
INSERT INTO cards_matrix VALUES (35,2,4,1,1,0);
INSERT INTO cards_matrix VALUES (36,3,4,2,1,0);
INSERT INTO cards_matrix VALUES (37,4,4,2,1,0);
INSERT INTO cards_matrix VALUES (38,5,4,2,1,0);
INSERT INTO cards_matrix VALUES (39,6,4,3,1,0);
INSERT INTO cards_matrix VALUES (40,7,4,3,1,0);
INSERT INTO cards_matrix VALUES (41,0,5,2,1,0);
INSERT INTO cards_matrix VALUES (42,1,5,3,1,0);
INSERT INTO cards_matrix VALUES (43,2,5,1,1,0);
INSERT INTO cards_matrix VALUES (44,3,5,3,1,0);
INSERT INTO cards_matrix VALUES (45,4,5,4,1,0);
INSERT INTO cards_matrix VALUES (46,5,5,2,1,0);
INSERT INTO cards_matrix VALUES (47,6,5,4,1,0);
INSERT INTO cards_matrix VALUES (48,7,5,1,1,0);
INSERT INTO cards_matrix VALUES (49,0,6,3,1,0);
INSERT INTO cards_matrix VALUES (50,1,6,2,1,0);
INSERT INTO cards_matrix VALUES (51,2,6,1,1,0);
INSERT INTO cards_matrix VALUES (52,3,6,4,1,0);
INSERT INTO cards_matrix VALUES (53,4,6,3,1,0);
INSERT INTO cards_matrix VALUES (54,5,6,2,1,0);
INSERT INTO cards_matrix VALUES (55,6,6,1,1,0);
INSERT INTO cards_matrix VALUES (56,7,6,4,1,0);

COMMIT;
