// The shared table of asset paths: every picture and particle file the
// game names, relative to the asset root. Each constant is named after its
// file: directory and file stem joined by "_" (root files by their stem).
// Fixed at build time and never changed.
#pragma once

#include <string>
#include <vector>

namespace res {

// The game database, shipped among the assets and copied to the writable
// directory on first start.
inline constexpr const char* DB_FILE_NAME = "KELVData.db";
// Frames 1 to 6 of the aperture ring.
inline constexpr const char* APERTURE_FRAME = "animation/aperture/a%d.png";

// These are inline variables, so the whole program shares one string object per name, with one
// address. That is what lets assetNameTable hand out plain pointers to them. The table is
// described as following declaration order, counted from zero: this string is entry 0, and
// inserting or moving a line shifts the entries after it. A new constant also has to be entered in
// the table, and the count in the comment at the end has to follow.
inline const std::string table_bg = "table_bg.png";
inline const std::string mainmenu_map = "mainmenu/map.png";
// The strings are built at run time, before their first ordinary use, not fixed as literals like
// the two constants above. A static object in a source file may read them in its initializer when
// this header is included above its definition.
inline const std::string game_bg = "game_bg.png";
// The first underscore stands for the directory separator here: main_cancelbtn is cancelbtn.png in
// main. Stems may hold underscores too, as in main_circle_bg, so a path cannot be rebuilt from a
// constant's name by replacing underscores; take the string itself.
inline const std::string main_cancelbtn = "main/cancelbtn.png";
inline const std::string main_listbtn = "main/listbtn.png";
inline const std::string main_detailbtn = "main/detailbtn.png";
inline const std::string main_usebtn = "main/usebtn.png";
inline const std::string main_replacebtn = "main/replacebtn.png";
inline const std::string main_circle = "main/circle.png";
inline const std::string main_circle_bg = "main/circle_bg.png";
inline const std::string main_skilltip = "main/skilltip.png";
inline const std::string main_progress = "main/progress.png";
// A root file, so it has no prefix although its neighbours come from main. The capitals belong to
// the path: on a case-sensitive file system progressbg.png would be a different file.
inline const std::string progressBG = "progressBG.png";
inline const std::string main_sword = "main/sword.png";
inline const std::string main_score_target = "main/score_target.png";
inline const std::string main_turn_bg = "main/turn_bg.png";
inline const std::string main_highscoreflag = "main/highscoreflag.png";
inline const std::string main_gradebg = "main/gradebg.png";
inline const std::string main_dart = "main/dart.png";
inline const std::string main_fish_piece = "main/fish_piece.png";
inline const std::string main_horse_piece = "main/horse_piece.png";
inline const std::string main_crane_piece = "main/crane_piece.png";
inline const std::string main_sword_piece = "main/sword_piece.png";
// The box pieces count from 0 to 2, while hero_box1 to hero_box3 further down count from 1. Code
// that picks from both sets by one index must shift it by one for the second: index 0 is
// main_box0_piece here and hero_box1 there.
inline const std::string main_box0_piece = "main/box0_piece.png";
inline const std::string main_box1_piece = "main/box1_piece.png";
inline const std::string main_box2_piece = "main/box2_piece.png";
inline const std::string main_target_flag = "main/target_flag.png";
// The underscore is part of the stem here, not a directory: the file is dart_bar.png in the root,
// and there is no directory called dart in this table.
inline const std::string dart_bar = "dart_bar.png";
inline const std::string dart_bar_p = "dart_bar_p.png";
inline const std::string bottom_herobtn = "bottom/herobtn.png";
// The _p names pair with the name before them, and the suffix stands before the extension.
// Deriving one path from the other means inserting it there: bottom/herobtn.png becomes
// bottom/herobtn_p.png; appending to the whole string would give a path that is not in the table.
inline const std::string bottom_herobtn_p = "bottom/herobtn_p.png";
inline const std::string bottom_achievebtn = "bottom/achievebtn.png";
inline const std::string bottom_achievebtn_p = "bottom/achievebtn_p.png";
inline const std::string bottom_sharebtn = "bottom/sharebtn.png";
inline const std::string bottom_sharebtn_p = "bottom/sharebtn_p.png";
inline const std::string bottom_mainmenubtn = "bottom/mainmenubtn.png";
inline const std::string bottom_mainmenubtn_p = "bottom/mainmenubtn_p.png";
// Not the same file as main_dart, which is main/dart.png. As a root file it gets a very short
// name, so keep the res:: qualifier: after a using directive a local variable called dart would
// silently hide it.
inline const std::string dart = "dart.png";
inline const std::string dart_shadow = "dart_shadow.png";
inline const std::string hero_equipment_bg = "hero/equipment_bg.png";
// Numbered pictures such as these are separate constants, not a pattern like help_helpTip.
// Choosing one by number takes a switch or an array, and a fourth picture needs its own constant
// as well as its own case.
inline const std::string hero_equipment1 = "hero/equipment1.png";
inline const std::string hero_equipment2 = "hero/equipment2.png";
inline const std::string hero_equipment3 = "hero/equipment3.png";
inline const std::string hero_weapon_1 = "hero/weapon_1.png";
inline const std::string hero_weapon_2 = "hero/weapon_2.png";
inline const std::string hero_weapon_3 = "hero/weapon_3.png";
inline const std::string hero_box1 = "hero/box1.png";
inline const std::string hero_box2 = "hero/box2.png";
inline const std::string hero_box3 = "hero/box3.png";
inline const std::string hero_lightning_flag = "hero/lightning_flag.png";
inline const std::string hero_replacebtn = "hero/replacebtn.png";
inline const std::string hero_herotitle = "hero/herotitle.png";
inline const std::string hero_list_herobg = "hero/list_herobg.png";
inline const std::string hero_list_heronature = "hero/list_heronature.png";
inline const std::string hero_newheroword = "hero/newheroword.png";
// The spelling is that of the path, and the constant repeats it. Correcting the string alone would
// make the lookup miss the file, so string, file and constant have to change together.
inline const std::string hero_hero_deitail = "hero/hero_deitail.png";
inline const std::string hero_continueword = "hero/continueword.png";
inline const std::string hero_continue_flag = "hero/continue_flag.png";
inline const std::string hero_hero_bg = "hero/hero_bg.png";
inline const std::string hero_choosebg = "hero/choosebg.png";
inline const std::string hero_dropword = "hero/dropword.png";
inline const std::string hero_drop_flag = "hero/drop_flag.png";
inline const std::string hero_namebg = "hero/namebg.png";
inline const std::string hero_detail_equipment_bg = "hero/detail_equipment_bg.png";
inline const std::string hero_star_flag = "hero/star_flag.png";
inline const std::string hero_award_star = "hero/award_star.png";
inline const std::string hero_love = "hero/love.png";
inline const std::string hero_fan_talisra = "hero/fan_talisra.png";
inline const std::string hero_varnoth_sword = "hero/varnoth_sword.png";
inline const std::string hero_pellagor_arrow = "hero/pellagor_arrow.png";
inline const std::string hero_ostravin_win_sword = "hero/ostravin_win_sword.png";
inline const std::string hero_kemrith_attack = "hero/kemrith_attack.png";
inline const std::string hero_leave = "hero/leave.png";
inline const std::string hero_one_deploy = "hero/one_deploy.png";
inline const std::string hero_other_hero = "hero/other_hero.png";
// Pattern: formatted with the help page number.
inline const std::string help_helpTip = "help/helpTip%d.png";
// The mainmenu paths are not kept in one block: they appear near the top, here and in several
// places below. Search for the prefix across the whole header before adding one, since a second
// definition of the same name does not compile.
inline const std::string mainmenu_introduce = "mainmenu/introduce.png";
// Not a page of the pattern above. Formatting that with 2 gives help/helpTip2.png, and no number
// yields this path, so it has to be named by itself.
inline const std::string help_helpTipPower = "help/helpTipPower.png";
// The .plist entries are particle property lists, not pictures. They suit
// AnimationManager::createParticle, which takes such a path; a sprite cannot be made from one.
inline const std::string animation_explosion1 = "animation/explosion1.plist";
inline const std::string animation_explosion2 = "animation/explosion2.plist";
// The extension is dropped from the constant's name, so a picture smoke1.png in the same directory
// would claim the name animation_smoke1 as well. One of the two would need another stem.
inline const std::string animation_smoke1 = "animation/smoke1.plist";
inline const std::string animation_smoke2 = "animation/smoke2.plist";
inline const std::string animation_addblood = "animation/addblood.plist";
// Two directory levels give two prefixes: animation/aperture/thin.png. It lies beside the ring
// frames but is not one of them: APERTURE_FRAME formatted with 1 to 6 gives a1.png to a6.png,
// never this file.
inline const std::string animation_aperture_thin = "animation/aperture/thin.png";
inline const std::string animation_debris_boss = "animation/debris_boss.plist";
inline const std::string animation_debris_blue = "animation/debris_blue.plist";
inline const std::string animation_debris_green = "animation/debris_green.plist";
inline const std::string animation_debris_red = "animation/debris_red.plist";
inline const std::string animation_debris_yellow = "animation/debris_yellow.plist";
inline const std::string public_background = "public/background.png";
inline const std::string public_title_bg = "public/title_bg.png";
inline const std::string public_btnbluebg = "public/btnbluebg.png";
inline const std::string public_btnbluebg_p = "public/btnbluebg_p.png";
inline const std::string public_btnyellowbg = "public/btnyellowbg.png";
inline const std::string public_btnyellowbg_p = "public/btnyellowbg_p.png";
inline const std::string public_btngreenbg = "public/btngreenbg.png";
inline const std::string public_btngreenbg_p = "public/btngreenbg_p.png";
inline const std::string public_publicbg1 = "public/publicbg1.png";
inline const std::string public_publicbg2 = "public/publicbg2.png";
inline const std::string public_publicbg3 = "public/publicbg3.png";
inline const std::string public_closebtnbg = "public/closebtnbg.png";
inline const std::string public_closebtnbg_p = "public/closebtnbg_p.png";
inline const std::string public_closeword = "public/closeword.png";
inline const std::string public_closeimage = "public/closeimage.png";
inline const std::string public_common_volume_1 = "public/common_volume_1.png";
// The number follows the off part, so volume_1 goes with volumeoff_1 and volume_2 with
// volumeoff_2. The four are declared pair by pair, not as two runs.
inline const std::string public_common_volumeoff_1 = "public/common_volumeoff_1.png";
inline const std::string public_common_volume_2 = "public/common_volume_2.png";
inline const std::string public_common_volumeoff_2 = "public/common_volumeoff_2.png";
inline const std::string public_Notice_panel_5 = "public/Notice_panel_5.png";
inline const std::string public_ok = "public/ok.png";
inline const std::string public_buy = "public/buy.png";
inline const std::string public_cancel = "public/cancel.png";
inline const std::string public_icon_about = "public/icon_about.png";
inline const std::string public_homeShow = "public/homeShow.png";
inline const std::string public_titlewordBase = "public/titlewordBase.png";
inline const std::string public_titleWord = "public/titleWord.png";
inline const std::string public_spark = "public/spark.png";
inline const std::string public_common_screenLock_rotate = "public/common_screenLock_rotate.png";
inline const std::string level_congratulationword = "level/congratulationword.png";
inline const std::string level_noticeword = "level/noticeword.png";
inline const std::string level_noticeflag = "level/noticeflag.png";
inline const std::string level_star = "level/star.png";
inline const std::string level_lightingeffect = "level/lightingeffect.png";
inline const std::string level_level_point = "level/level_point.png";
inline const std::string level_level_flag_1 = "level/level_flag_1.png";
inline const std::string effectSilhouette_sword_shadow = "effectSilhouette/sword_shadow.png";
inline const std::string effectSilhouette_fish_shadow = "effectSilhouette/fish_shadow.png";
inline const std::string effectSilhouette_crane_shadow = "effectSilhouette/crane_shadow.png";
inline const std::string effectSilhouette_horse_shadow = "effectSilhouette/horse_shadow.png";
inline const std::string warHero_war_dravosk = "warHero/war_dravosk.png";
inline const std::string mainmenu_game_title = "mainmenu/game_title.png";
inline const std::string mainmenu_achieveword = "mainmenu/achieveword.png";
inline const std::string mainmenu_helpword = "mainmenu/helpword.png";
inline const std::string mainmenu_heroword = "mainmenu/heroword.png";
inline const std::string mainmenu_levelword = "mainmenu/levelword.png";
inline const std::string mainmenu_get_moreknife = "mainmenu/get_moreknife.png";
inline const std::string mainmenu_white_about = "mainmenu/white_about.png";
inline const std::string mainmenu_rankingMenu = "mainmenu/rankingMenu.png";
// The doubled prefix is no slip: the directory is guide and the stem itself begins with guide_.
// The same rule gives level_level_point and share_share_panel.
inline const std::string guide_guide_quan_1 = "guide/guide_quan_1.png";
inline const std::string guide_guide_hand_1 = "guide/guide_hand_1.png";
// Arrow comes before panel here, while the pointer's tags put the panel at 303 and the arrow at
// 304. A tag therefore cannot be worked out from a picture's place in this block.
inline const std::string guide_guide_arrow_1 = "guide/guide_arrow_1.png";
inline const std::string guide_guide_panel_1 = "guide/guide_panel_1.png";
inline const std::string achieve_Panel_common_33_3 = "achieve/Panel_common_33_3.png";
inline const std::string achieve_Panel_common_7 = "achieve/Panel_common_7.png";
inline const std::string achieve_Panel_common_38 = "achieve/Panel_common_38.png";
inline const std::string achieve_Button_common_rule_1 = "achieve/Button_common_rule_1.png";
inline const std::string achieve_Panel_common_2 = "achieve/Panel_common_2.png";
inline const std::string achieve_Panel_common_complete = "achieve/Panel_common_complete.png";
inline const std::string achieve_Notice_panel_22 = "achieve/Notice_panel_22.png";
inline const std::string mainmenu_get_target = "mainmenu/get_target.png";
// The ranking directory has a Panel_common_6.png too. Only the prefix tells the two constants
// apart, and they name separate files, so replacing one leaves the other as it was.
inline const std::string pay_Panel_common_6 = "pay/Panel_common_6.png";
inline const std::string pay_gem_panel_yellow = "pay/gem_panel_yellow.png";
// This pair differs in its last digit, _10_1 and _10_2, and not by the _p suffix, so a helper that
// derives the second path by adding _p would not find it.
inline const std::string pay_Notice_button_receive_10_1 = "pay/Notice_button_receive_10_1.png";
inline const std::string pay_Notice_button_receive_10_2 = "pay/Notice_button_receive_10_2.png";
inline const std::string share_share_friends_icon = "share/share_friends_icon.png";
inline const std::string share_share_panel = "share/share_panel.png";
inline const std::string mainmenu_dialog = "mainmenu/dialog.png";
inline const std::string mainmenu_get_knife = "mainmenu/get_knife.png";
inline const std::string mainmenu_share = "mainmenu/share.png";
inline const std::string share_share_friends = "share/share_friends.png";
inline const std::string mainmenu_about = "mainmenu/about.png";
inline const std::string mainmenu_everyday_award = "mainmenu/everyday_award.png";
inline const std::string mainmenu_weapon = "mainmenu/weapon.png";
inline const std::string mainmenu_hero_up = "mainmenu/hero_up.png";
inline const std::string mainmenu_warning = "mainmenu/warning.png";
inline const std::string ranking_Panel_common_41 = "ranking/Panel_common_41.png";
inline const std::string ranking_Panel_common_6 = "ranking/Panel_common_6.png";
inline const std::string ranking_Panel_common_34 = "ranking/Panel_common_34.png";
inline const std::string ranking_Panel_common_2 = "ranking/Panel_common_2.png";
inline const std::string ranking_head_frame_12 = "ranking/head_frame_12.png";
// These three run downwards, 7, 6, 5, so a higher table entry means a lower number. With entries
// counted from zero, 7 is entry 170 and 5 is entry 172.
inline const std::string ranking_img_Ranking_7 = "ranking/img_Ranking_7.png";
inline const std::string ranking_img_Ranking_6 = "ranking/img_Ranking_6.png";
inline const std::string ranking_img_Ranking_5 = "ranking/img_Ranking_5.png";
inline const std::string ranking_ranking = "ranking/ranking.png";
inline const std::string ranking_Panel_building_name = "ranking/Panel_building_name.png";
// The last path, entry 175 counted from zero. Adding a new constant below this one leaves the
// existing entries where they are.
inline const std::string ranking_Font_summoner_12 = "ranking/Font_summoner_12.png";

// The 176 paths above in declaration order (the two patterns unformatted).
const std::vector<const std::string*>& assetNameTable();

}  // namespace res
