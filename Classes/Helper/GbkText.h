// The game's Chinese literals in GBK, the encoding of every text held in
// memory. Written once here as escaped bytes so that the source stays
// independent of its own encoding; pass them through Tools::a2u before
// display. Compare database texts with the weapon and box words by
// substring (std::string::find), since an equipment text joins several.
#pragma once

namespace gbk {

// 无: no skill / no weapon
inline constexpr const char* WU = "\xCE\xDE";
// 铜: copper weapon / copper box
inline constexpr const char* TONG = "\xCD\xAD";
// 银: silver weapon / silver box
inline constexpr const char* YIN = "\xD2\xF8";
// 金: gold weapon / gold box
inline constexpr const char* JIN = "\xBD\xF0";
// 使用技能: skill-ready tip on a hero portrait
inline constexpr const char* SHIYONGJINENG = "\xCA\xB9\xD3\xC3\xBC\xBC\xC4\xDC";
// 冒险开始: tutorial title on the level result
inline constexpr const char* MAOXIANKAISHI = "\xC3\xB0\xCF\xD5\xBF\xAA\xCA\xBC";
// 已通关: level result title prefix
inline constexpr const char* YITONGGUAN = "\xD2\xD1\xCD\xA8\xB9\xD8";
// 最高分: best-score caption
inline constexpr const char* ZUIGAOFEN = "\xD7\xEE\xB8\xDF\xB7\xD6";
// 第: level number prefix
inline constexpr const char* DI = "\xB5\xDA";
// 关: level number suffix
inline constexpr const char* GUAN = "\xB9\xD8";
// 关 仍未解锁。: map: level locked
inline constexpr const char* GUAN_WEIJIESUO = "\xB9\xD8 \xC8\xD4\xCE\xB4\xBD\xE2\xCB\xF8\xA1\xA3";
// 现在在这里。: map: level being played
inline constexpr const char* XIANZAIZAIZHELI = "\xCF\xD6\xD4\xDA\xD4\xDA\xD5\xE2\xC0\xEF\xA1\xA3";
// 确定要进入第: map: enter level, first part
inline constexpr const char* QUEDINGYAOJINRUDI = "\xC8\xB7\xB6\xA8\xD2\xAA\xBD\xF8\xC8\xEB\xB5\xDA";
// 关吗？瓷砖将会重置。: map: enter level, second part
inline constexpr const char* GUANMA_CIZHUANCHONGZHI = "\xB9\xD8\xC2\xF0\xA3\xBF\xB4\xC9\xD7\xA9\xBD\xAB\xBB\xE1\xD6\xD8\xD6\xC3\xA1\xA3";
// 关吗？: dialog: enter level
inline constexpr const char* GUANMA = "\xB9\xD8\xC2\xF0\xA3\xBF";
// 瓷砖将会重置。: dialog: board reset notice
inline constexpr const char* CIZHUANCHONGZHI = "\xB4\xC9\xD7\xA9\xBD\xAB\xBB\xE1\xD6\xD8\xD6\xC3\xA1\xA3";
// 确定吗？: dialog: leave hero
inline constexpr const char* QUEDINGMA = "\xC8\xB7\xB6\xA8\xC2\xF0\xA3\xBF";
// 确定现在部署: dialog: deploy hero, first part
inline constexpr const char* QUEDINGXIANZAIBUSHU = "\xC8\xB7\xB6\xA8\xCF\xD6\xD4\xDA\xB2\xBF\xCA\xF0";
// 确定降低: dialog: decline hero, first part
inline constexpr const char* QUEDINGJIANGDI = "\xC8\xB7\xB6\xA8\xBD\xB5\xB5\xCD";
// 吗？: dialog: question ending
inline constexpr const char* MA = "\xC2\xF0\xA3\xBF";
// 飞刀数量不足!: dialog: not enough knives
inline constexpr const char* FEIDAOBUZU = "\xB7\xC9\xB5\xB6\xCA\xFD\xC1\xBF\xB2\xBB\xD7\xE3!";
// 仍未获得: hero list: not owned
inline constexpr const char* RENGWEIHUODE = "\xC8\xD4\xCE\xB4\xBB\xF1\xB5\xC3";
// 无效 / 级别:: hero list: owned, not deployed
inline constexpr const char* WUXIAO_JIBIE = "\xCE\xDE\xD0\xA7 / \xBC\xB6\xB1\xF0:";
// 有效 / 级别:: hero list: deployed
inline constexpr const char* YOUXIAO_JIBIE = "\xD3\xD0\xD0\xA7 / \xBC\xB6\xB1\xF0:";
// 【罕见】: hero panel: rarity
inline constexpr const char* HANJIAN = "\xA1\xBE\xBA\xB1\xBC\xFB\xA1\xBF";
// 【攻击力】: hero panel: attack
inline constexpr const char* GONGJILI_TITLE = "\xA1\xBE\xB9\xA5\xBB\xF7\xC1\xA6\xA1\xBF ";
// 【技能】: hero panel: skill
inline constexpr const char* JINENG_TITLE = "\xA1\xBE\xBC\xBC\xC4\xDC\xA1\xBF ";
// 【级别提升】: hero panel: bonus per grade
inline constexpr const char* JIBIETISHENG_TITLE = "\xA1\xBE\xBC\xB6\xB1\xF0\xCC\xE1\xC9\xFD\xA1\xBF ";
// 【英雄介绍】: hero panel: introduction
inline constexpr const char* YINGXIONGJIESHAO_TITLE = "\xA1\xBE\xD3\xA2\xD0\xDB\xBD\xE9\xC9\xDC\xA1\xBF ";
// 【经验】: hero panel: experience
inline constexpr const char* JINGYAN_TITLE = "\xA1\xBE\xBE\xAD\xD1\xE9\xA1\xBF ";
// 【当前攻击力】: hero level-up: current attack
inline constexpr const char* DANGQIANGONGJILI_TITLE = "\xA1\xBE\xB5\xB1\xC7\xB0\xB9\xA5\xBB\xF7\xC1\xA6\xA1\xBF ";
// 【级别】: hero panel: grade
inline constexpr const char* JIBIE_TITLE = "\xA1\xBE\xBC\xB6\xB1\xF0\xA1\xBF ";
// 【状态】: hero panel: state
inline constexpr const char* ZHUANGTAI_TITLE = "\xA1\xBE\xD7\xB4\xCC\xAC\xA1\xBF ";
// 【武器属性】: weapon page: weapon attributes
inline constexpr const char* WUQISHUXING_TITLE = "\xA1\xBE\xCE\xE4\xC6\xF7\xCA\xF4\xD0\xD4\xA1\xBF ";
// 攻击力+: hero panel: attack bonus
inline constexpr const char* GONGJILI_PLUS = "\xB9\xA5\xBB\xF7\xC1\xA6+";
// 攻击力 +: hero level-up: attack gained
inline constexpr const char* GONGJILI_PLUS_SPACED = "\xB9\xA5\xBB\xF7\xC1\xA6 + ";
// 升级!: hero level-up: title
inline constexpr const char* SHENGJI = "\xC9\xFD\xBC\xB6!";
// 级别: hero level-up: grade
inline constexpr const char* JIBIE = "\xBC\xB6\xB1\xF0";
// → 级别: hero level-up: grade arrow
inline constexpr const char* JIANTOU_JIBIE = " \xA1\xFA \xBC\xB6\xB1\xF0";
// 技能冷却时间 -: hero level-up: shorter cool-down
inline constexpr const char* JINENGLENGQUE = "\xBC\xBC\xC4\xDC\xC0\xE4\xC8\xB4\xCA\xB1\xBC\xE4 -";
// 的铜武器: weapon page: copper weapon of
inline constexpr const char* DE_TONGWUQI = "\xB5\xC4\xCD\xAD\xCE\xE4\xC6\xF7";
// 的银武器: weapon page: silver weapon of
inline constexpr const char* DE_YINWUQI = "\xB5\xC4\xD2\xF8\xCE\xE4\xC6\xF7";
// 的金武器: weapon page: gold weapon of
inline constexpr const char* DE_JINWUQI = "\xB5\xC4\xBD\xF0\xCE\xE4\xC6\xF7";
// 的攻击力增强10%: weapon page: attack raised
inline constexpr const char* GONGJILIZENGQIANG = "\xB5\xC4\xB9\xA5\xBB\xF7\xC1\xA6\xD4\xF6\xC7\xBF" "10%";
// 已完成：: achievements: completed count
inline constexpr const char* YIWANCHENG_COLON = "\xD2\xD1\xCD\xEA\xB3\xC9\xA3\xBA";
// 已完成: achievements: completed
inline constexpr const char* YIWANCHENG = "\xD2\xD1\xCD\xEA\xB3\xC9";
// 未完成: achievements: not completed
inline constexpr const char* WEIWANCHENG = "\xCE\xB4\xCD\xEA\xB3\xC9";
// 达成奖励：: achievements: award
inline constexpr const char* DACHENGJIANGLI = "\xB4\xEF\xB3\xC9\xBD\xB1\xC0\xF8\xA3\xBA";
// 音效（开）: menu: sound on
inline constexpr const char* YINXIAO_KAI = "\xD2\xF4\xD0\xA7\xA3\xA8\xBF\xAA\xA3\xA9";
// 音效（关）: menu: sound off
inline constexpr const char* YINXIAO_GUAN = "\xD2\xF4\xD0\xA7\xA3\xA8\xB9\xD8\xA3\xA9";
// 音乐（开）: menu: music on
inline constexpr const char* YINYUE_KAI = "\xD2\xF4\xC0\xD6\xA3\xA8\xBF\xAA\xA3\xA9";
// 音乐（关）: menu: music off
inline constexpr const char* YINYUE_GUAN = "\xD2\xF4\xC0\xD6\xA3\xA8\xB9\xD8\xA3\xA9";

// ---- hero screens ----
// 目前: : dialog: knives held
inline constexpr const char* MUQIAN = "\xC4\xBF\xC7\xB0: ";
// 需要: : dialog: knives needed
inline constexpr const char* XUYAO = "\xD0\xE8\xD2\xAA: ";

// Home, daily reward and ranking unlock screens.
// 托凡工作室 荣誉出品: home: the maker's notice
inline constexpr const char* HOME_NOTICE = "\xCD\xD0\xB7\xB2\xB9\xA4\xD7\xF7\xCA\xD2 \xC8\xD9\xD3\xFE\xB3\xF6\xC6\xB7";
// 欢迎来玩！: daily reward: greeting
inline constexpr const char* HUANYINGLAIWAN = "\xBB\xB6\xD3\xAD\xC0\xB4\xCD\xE6\xA3\xA1";
// 你的飞刀完全恢复强力了！: daily reward: knives refilled
inline constexpr const char* FEIDAOHUIFU = "\xC4\xE3\xB5\xC4\xB7\xC9\xB5\xB6\xCD\xEA\xC8\xAB\xBB\xD6\xB8\xB4\xC7\xBF\xC1\xA6\xC1\xCB\xA3\xA1";
// 恭喜你，解锁排行榜！: ranking unlock: congratulation
inline constexpr const char* JIESUOPAIHANGBANG = "\xB9\xA7\xCF\xB2\xC4\xE3\xA3\xAC\xBD\xE2\xCB\xF8\xC5\xC5\xD0\xD0\xB0\xF1\xA3\xA1";
// 可以和全世界的玩家比试啦！: ranking unlock: invitation
inline constexpr const char* QUANSHIJIEBISHI = "\xBF\xC9\xD2\xD4\xBA\xCD\xC8\xAB\xCA\xC0\xBD\xE7\xB5\xC4\xCD\xE6\xBC\xD2\xB1\xC8\xCA\xD4\xC0\xB2\xA3\xA1";

// ---- Knife shop ----
// ￥1.00, ￥3.00, ￥5.00, ￥10.00, ￥20.00: shop: pack prices
inline constexpr const char* PRICE_1 = "\xA3\xA4" "1.00";
inline constexpr const char* PRICE_3 = "\xA3\xA4" "3.00";
inline constexpr const char* PRICE_5 = "\xA3\xA4" "5.00";
inline constexpr const char* PRICE_10 = "\xA3\xA4" "10.00";
inline constexpr const char* PRICE_20 = "\xA3\xA4" "20.00";

// ---- Share screen ----
// 亲爱的玩家:: share: greeting
inline constexpr const char* QINAIDEWANJIA = "\xC7\xD7\xB0\xAE\xB5\xC4\xCD\xE6\xBC\xD2:";
// 快把你在游戏中得到的 / 乐趣分享给朋友们吧！ / 让大家一起来Qelmarsu！ /
// 分享的同时，你也会得到 / 飞刀奖励！: share: the invitation, five lines
inline constexpr const char* FENXIANGLEQU =
    "\xBF\xEC\xB0\xD1\xC4\xE3\xD4\xDA\xD3\xCE\xCF\xB7\xD6\xD0\xB5\xC3\xB5\xBD\xB5\xC4\n"
    "\xC0\xD6\xC8\xA4\xB7\xD6\xCF\xED\xB8\xF8\xC5\xF3\xD3\xD1\xC3\xC7\xB0\xC9\xA3\xA1\n"
    "\xC8\xC3\xB4\xF3\xBC\xD2\xD2\xBB\xC6\xF0\xC0\xB4Qelmarsu\xA3\xA1\n"
    "\xB7\xD6\xCF\xED\xB5\xC4\xCD\xAC\xCA\xB1\xA3\xAC\xC4\xE3\xD2\xB2\xBB\xE1\xB5\xC3\xB5\xBD\n"
    "\xB7\xC9\xB5\xB6\xBD\xB1\xC0\xF8\xA3\xA1";
// Orlenta 敬上: share: signature
inline constexpr const char* JINGSHANG = "Orlenta \xBE\xB4\xC9\xCF";

// ---- About page ----
// Qelmarsu_版本：3.0: about: name and version
inline constexpr const char* BANBEN = "Qelmarsu_\xB0\xE6\xB1\xBE\xA3\xBA" "3.0";
// 联系我们：: about: contact heading
inline constexpr const char* LIANXIWOMEN = "\xC1\xAA\xCF\xB5\xCE\xD2\xC3\xC7\xA3\xBA";
// 手机：: about: phone line prefix
inline constexpr const char* SHOUJI = "\xCA\xD6\xBB\xFA\xA3\xBA";
// QQ：: about: messaging line prefix
inline constexpr const char* QQ = "QQ\xA3\xBA";
// 本游戏基于 SDL2 与 SQLite 制作: about: credit line
inline constexpr const char* JIYU_SDL2_SQLITE =
    "\xB1\xBE\xD3\xCE\xCF\xB7\xBB\xF9\xD3\xDA SDL2 \xD3\xEB SQLite \xD6\xC6\xD7\xF7";

// Transaction failure logs, logged in GBK as they stand.
// 开始事务记录失败，错误码:%d ，错误原因:%s
inline constexpr const char* LOG_BEGIN_FAILED = "\xBF\xAA\xCA\xBC\xCA\xC2\xCE\xF1\xBC\xC7\xC2\xBC\xCA\xA7\xB0\xDC\xA3\xAC\xB4\xED\xCE\xF3\xC2\xEB:%d \xA3\xAC\xB4\xED\xCE\xF3\xD4\xAD\xD2\xF2:%s\n";
// 提交事务记录失败，错误码:%d ，错误原因:%s
inline constexpr const char* LOG_COMMIT_FAILED = "\xCC\xE1\xBD\xBB\xCA\xC2\xCE\xF1\xBC\xC7\xC2\xBC\xCA\xA7\xB0\xDC\xA3\xAC\xB4\xED\xCE\xF3\xC2\xEB:%d \xA3\xAC\xB4\xED\xCE\xF3\xD4\xAD\xD2\xF2:%s\n";
// 回滚事务记录失败，错误码:%d ，错误原因:%s
inline constexpr const char* LOG_ROLLBACK_FAILED = "\xBB\xD8\xB9\xF6\xCA\xC2\xCE\xF1\xBC\xC7\xC2\xBC\xCA\xA7\xB0\xDC\xA3\xAC\xB4\xED\xCE\xF3\xC2\xEB:%d \xA3\xAC\xB4\xED\xCE\xF3\xD4\xAD\xD2\xF2:%s\n";

}  // namespace gbk
