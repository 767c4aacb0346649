# Sourced by the soak measuring scripts. craft_save BUILD DIR puts in DIR
# a copy of BUILD's shipped KELVData.db made the random-play tests' crafted
# save: past the tutorial, today's reward taken, heroes 16, 12 and 9 seated
# at grade 15 with their skills ready, 5 free and 100 bought knives.
craft_save() {
  mkdir -p "$2"
  cp "$1/Resources/KELVData.db" "$2/KELVData.db"
  sqlite3 "$2/KELVData.db" <<SQL
update user_info set lastlogin_date = '$(date +%Y%m%d)', new_guide_flag = 1;
update lightning set fixed_lightning = 5, other_lightning = 100;
delete from hero_war;
insert into hero_war (hero_id, order_num) values (16, 1), (12, 2), (9, 3);
update game_heros set hero_is_had = 1, hero_in_war = 1, hero_now_grade = 15, remain_skill_cooling = 0
  where hero_uid in (16, 12, 9);
SQL
}
