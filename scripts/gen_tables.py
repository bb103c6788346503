#!/usr/bin/env python3
"""Writes the shared game tables of the bundle from their rules.

  scripts/gen_tables.py            writes bundle/src/app/data/*.json and adds the tables' text keys
  scripts/gen_tables.py --no-lang  writes the tables only
  scripts/gen_tables.py --chars    lists the simplified characters used that have no traditional form here

Rows that the game fixes are written out as they stand (FIXED_* below); the other
rows come from the rules in this file, so that a changed rule changes every row
it makes. The text keys the rows name go to the three language tables through
scripts/lang_add.py (keys of the tables' own families are updated; shared keys
are only added when a table does not have them yet).
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DATA = os.path.join(ROOT, "bundle", "src", "app", "data")

# ---------------------------------------------------------------------------
# Texts

TEXTS = {}  # key -> (cn, cntw, en); keys of the tables' own families
SHARED = {}  # key -> (cn, cntw, en); keys other modules may have added already


def add_text(key, cn, en, tw=None, shared=False):
    target = SHARED if shared else TEXTS
    if key in TEXTS or key in SHARED:
        raise SystemExit(f"text key {key} defined twice")
    target[key] = (cn, tw if tw is not None else to_tw(cn), en)


# Simplified -> traditional for the characters these texts use (pairs of one
# character each). Characters not listed are the same in both scripts.
S2T_PAIRS = (
    "爱愛 碍礙 肮骯 袄襖 坝壩 罢罷 摆擺 败敗 颁頒 办辦 帮幫 宝寶 报報 备備 贝貝 笔筆 币幣 毕畢 边邊 编編 变變 标標 "
    "别別 宾賓 补補 财財 蚕蠶 残殘 仓倉 层層 产產 长長 场場 厂廠 车車 彻徹 尘塵 陈陳 称稱 惩懲 驰馳 "
    "冲衝 虫蟲 丑醜 处處 触觸 传傳 闯闖 创創 锤錘 纯純 词詞 辞辭 从從 丛叢 达達 带帶 单單 弹彈 挡擋 党黨 导導 "
    "岛島 灯燈 敌敵 递遞 点點 电電 垫墊 钓釣 调調 迭迭 顶頂 订訂 东東 动動 冻凍 斗鬥 独獨 读讀 断斷 队隊 对對 "
    "吨噸 夺奪 堕墮 额額 儿兒 尔爾 发發 罚罰 阀閥 范範 飞飛 废廢 费費 纷紛 坟墳 奋奮 丰豐 风風 锋鋒 凤鳳 妇婦 "
    "复復 负負 赶趕 钢鋼 纲綱 岗崗 个個 给給 巩鞏 贡貢 构構 购購 顾顧 关關 观觀 馆館 广廣 归歸 规規 轨軌 "
    "柜櫃 贵貴 国國 过過 还還 汉漢 号號 轰轟 后後 护護 华華 划劃 话話 环環 换換 唤喚 挥揮 辉輝 汇匯 会會 "
    "获獲 积積 击擊 机機 鸡雞 级級 极極 几幾 计計 记記 际際 继繼 纪紀 夹夾 价價 驾駕 坚堅 间間 监監 拣揀 简簡 "
    "舰艦 剑劍 荐薦 鉴鑑 见見 将將 奖獎 讲講 阶階 节節 杰傑 结結 洁潔 紧緊 仅僅 进進 尽盡 劲勁 经經 惊驚 竞競 "
    "镜鏡 旧舊 举舉 剧劇 惧懼 卷捲 军軍 开開 壳殼 课課 垦墾 恳懇 块塊 矿礦 亏虧 扩擴 阔闊 蜡蠟 来來 赖賴 蓝藍 "
    "览覽 烂爛 乐樂 垒壘 类類 离離 里裡 礼禮 历歷 厉厲 励勵 丽麗 利利 连連 联聯 炼煉 练練 粮糧 两兩 辆輛 疗療 "
    "猎獵 临臨 邻鄰 灵靈 岭嶺 领領 刘劉 龙龍 垄壟 楼樓 炉爐 陆陸 录錄 虑慮 轮輪 论論 罗羅 逻邏 络絡 驴驢 绿綠 "
    "妈媽 马馬 码碼 买買 卖賣 满滿 猫貓 门門 梦夢 弥彌 秘秘 绵綿 灭滅 鸣鳴 铭銘 谋謀 亩畝 纳納 难難 脑腦 "
    "闹鬧 内內 腻膩 鸟鳥 宁寧 农農 浓濃 欧歐 盘盤 赔賠 喷噴 鹏鵬 骗騙 飘飄 频頻 评評 凭憑 颇頗 扑撲 铺鋪 齐齊 "
    "骑騎 岂豈 启啟 气氣 弃棄 迁遷 签簽 钱錢 铅鉛 浅淺 枪槍 墙牆 强強 桥橋 窍竅 亲親 轻輕 倾傾 请請 庆慶 穷窮 "
    "区區 驱驅 躯軀 权權 劝勸 确確 让讓 热熱 认認 荣榮 软軟 锐銳 润潤 洒灑 赛賽 伞傘 丧喪 扫掃 杀殺 纱紗 晒曬 "
    "伤傷 赏賞 烧燒 设設 摄攝 审審 声聲 胜勝 圣聖 师師 湿濕 时時 实實 识識 势勢 饰飾 视視 试試 适適 释釋 寿壽 "
    "兽獸 书書 属屬 术術 树樹 帅帥 双雙 谁誰 顺順 说說 丝絲 肃肅 虽雖 随隨 岁歲 孙孫 损損 锁鎖 态態 台臺 坛壇 "
    "叹嘆 汤湯 讨討 题題 体體 条條 铁鐵 厅廳 听聽 统統 头頭 图圖 涂塗 团團 驼駝 袜襪 弯彎 万萬 网網 为為 违違 "
    "围圍 伟偉 卫衛 稳穩 问問 无無 务務 雾霧 牺犧 习習 戏戲 细細 虾蝦 吓嚇 闲閒 险險 显顯 县縣 现現 线線 "
    "宪憲 乡鄉 详詳 响響 项項 萧蕭 销銷 晓曉 协協 胁脅 写寫 谢謝 兴興 凶兇 选選 旋旋 学學 寻尋 训訓 讯訊 压壓 "
    "亚亞 烟煙 盐鹽 严嚴 岩岩 颜顏 验驗 扬揚 阳陽 养養 样樣 药藥 爷爺 页頁 业業 叶葉 医醫 仪儀 遗遺 亿億 忆憶 "
    "艺藝 议議 异異 译譯 阴陰 银銀 饮飲 隐隱 应應 营營 赢贏 影影 拥擁 佣傭 优優 忧憂 邮郵 犹猶 游遊 鱼魚 与與 "
    "语語 狱獄 预預 员員 园園 远遠 愿願 跃躍 阅閱 云雲 运運 杂雜 灾災 载載 暂暫 赞贊 脏髒 凿鑿 责責 择擇 泽澤 "
    "贼賊 增增 扎紮 闸閘 战戰 张張 涨漲 帐帳 账賬 赵趙 这這 针針 侦偵 阵陣 镇鎮 争爭 证證 织織 执執 职職 "
    "纸紙 质質 治治 钟鐘 终終 种種 众眾 轴軸 昼晝 猪豬 烛燭 嘱囑 筑築 铸鑄 专專 转轉 庄莊 装裝 壮壯 状狀 准準 "
    "资資 总總 纵縱 组組 钻鑽 罪罪 尊尊 遵遵 砖磚 练練 炮炮 坦坦 鹰鷹 豹豹 犀犀 雳靂 陨隕 霸霸 苍蒼 毁毀 罚罰 "
    "时時 钛鈦 营營 卡卡 箱箱 册冊 药藥 盾盾 级級 阶階 绩績 锻鍛 锈鏽 钢鋼 炽熾 涡渦 轧軋 擎擎 弹彈 链鏈 "
    "轴軸 齿齒 轮輪 镜鏡 悬懸 挂掛 瞄瞄 侦偵 测測 扰擾 荡蕩 击擊 贯貫 穿穿 盔盔 骁驍 勋勳 荣榮 誉譽 币幣 "
    "运運 输輸 补補 给給 战戰 场場 烽烽 缘緣 雕鵰 庞龐 沦淪 闪閃 维維 沃沃 约約 纳納 诺諾 罗羅 赖賴 "
    "兹茲 库庫 蒂蒂 韦韋 费費 内內 乔喬 赖賴 鲁魯 马馬 斯斯 德德 苏蘇 联聯 兰蘭 须須 领領 导導 "
    "锋鋒 劳勞 绝絕 颗顆 块塊 范範 围圍 额額 值值 选選 择擇 购購 订訂 储儲 获獲 "
    "谋謀 韬韜 虏虜 骑騎 镖鏢 搜搜 寻尋 际際 积積 垒壘 钮鈕 蛇蛇 锻鍛 贯貫 燃燃 烧燒 驰馳 "
    "严嚴 阔闊 状狀 态態 势勢 厉厲 惧懼 冲衝 卫衛 陷陷 虚虛 实實 级級 荡蕩 "
    "签簽 灵靈 敏敏 坚堅 韧韌 锐銳 护護 卢盧 尔爾 佩佩 尼尼 韩韓 鲍鮑 乌烏 赛賽 达達 "
    "纳納 诺諾 汤湯 费費 维維 夫夫 沙沙 涅涅 佐佐 库庫 兹茲 洛洛 耶耶 拉拉 "
    "启啟 闯闖 凯凱 旋旋 岁歲 树樹 业業 顶頂 极極 脉脈 御禦 资資 讯訊 "
    "众眾 气氣 鼓鼓 舞舞 电電 磁磁 干干 扰擾 减減 浪浪 层層 弹彈 头頭 刹剎 "
    "粮糧 饷餉 邮郵 筹籌 济濟 贸貿 钥鑰 匙匙 宝寶 箱箱 柜櫃 仓倉 库庫 "
    "储儲 备備 后後 勤勤 医醫 疗療 术術 续續 航航 动動 员員 "
    "荒荒 漠漠 丛叢 林林 滩灘 岭嶺 峡峽 湾灣 桥橋 线線 采採 "
    "总總 军軍 团團 统統 帅帥 荣榮 耀耀 晋晉 "
    "于於 决決 剂劑 参參 并並 据據 数數 歼殲 献獻 盖蓋 绽綻 缩縮 莱萊 衔銜 辅輔 闻聞 静靜 奥奧 当當 "
)
S2T = {}
for pair in S2T_PAIRS.split():
    assert len(pair) == 2, pair
    S2T[pair[0]] = pair[1]
# Words whose traditional form is not a character-by-character match.
S2T_WORDS = {"干扰": "干擾", "制造": "製造", "系统": "系統", "充值": "儲值", "当前": "目前", "信息": "資訊"}


def to_tw(cn):
    out = cn
    for w, t in S2T_WORDS.items():
        out = out.replace(w, "\0" + t + "\1")
    res = []
    protected = False
    for ch in out:
        if ch == "\0":
            protected = True
            continue
        if ch == "\1":
            protected = False
            continue
        res.append(ch if protected else S2T.get(ch, ch))
    return "".join(res)


# ---------------------------------------------------------------------------
# Writing


def write_table(name, rows):
    """One row a line, keys in the order given, so that diffs stay readable."""
    path = os.path.join(DATA, name)
    lines = []
    items = list(rows.items()) if isinstance(rows, dict) else None
    if items is None:
        raise SystemExit("tables are objects")
    for i, (key, row) in enumerate(items):
        sep = "," if i + 1 < len(items) else ""
        lines.append(" " + json.dumps(str(key), ensure_ascii=False) + ": "
                     + json.dumps(row, ensure_ascii=False, separators=(", ", ": ")) + sep)
    text = "{\n" + "\n".join(lines) + "\n}\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def num(x, digits=4):
    """A decimal written without float noise; whole values stay whole numbers."""
    r = round(x, digits)
    if r == int(r):
        return int(r)
    return r


# ---------------------------------------------------------------------------
# Units (Tank)

KIND_FOLDER = {1: "tank", 2: "hunter", 3: "destory", 4: "rocket"}
KIND_NAME = {1: ("坦克", "tank"), 2: ("歼击车", "anti-tank gun"), 3: ("自行火炮", "self-propelled gun"),
             4: ("火箭炮", "rocket launcher")}
# Per kind: attack and hit points of tier 1, load, production costs and time of tier 1.
KIND_BASE = {
    1: dict(atk=19, hp=95, load=100, fe=162, oil=81, lead=81, ti=7, time=5, repair=3),
    2: dict(atk=35, hp=55, load=150, fe=162, oil=324, lead=162, ti=27, time=53, repair=40),
    3: dict(atk=28, hp=60, load=120, fe=243, oil=162, lead=243, ti=14, time=30, repair=20),
    4: dict(atk=42, hp=40, load=80, fe=324, oil=243, lead=162, ti=20, time=40, repair=30),
}
KIND_TITLE = {1: "Tank", 2: "Anti-tank Gun", 3: "Self-propelled Gun", 4: "Rocket Launcher"}
KIND_RESTRAIN = {1: 4, 2: 1, 3: 2, 4: 3}  # the kind each kind has its damage bonus against
KIND_FIRE = {1: "04", 2: "01", 3: "02", 4: "03"}
KIND_HIT = {1: "hit1", 2: "hit1", 3: "hit2", 4: "hit3"}
KIND_BULLET = {1: "art/bullet/bullet01;bullet01;loop_play#updown", 2: "art/bullet/bullet01;bullet01;loop_play#updown",
               3: "art/bullet/bullet02;bullet02;loop_play#updown", 4: "art/bullet/rocket01;rocket01;loop_play#updown"}
KIND_SHELL = {1: "art/bullet/shell01;shell1;one_play#updown", 2: "art/bullet/shell01;shell1;one_play#updown",
              3: "art/bullet/shell02;shell2;one_play#updown", 4: "0"}
KIND_AUDIO = {1: ("Fire_Tank", "Hit_Tank"), 2: ("Fire_jian_ji_che", "Hit_jian_ji_che"),
              3: ("Fire_zi_xing_pao", "Hit_zi_xing_pao"), 4: ("Fire_huo_jian_pao", "Hit_huo_jian_pao")}
# Per-tier share of the chances that only the combat-power formula reads (the
# unit card prints hit, dodge, crit and armour as stored with "%", so those stay 0).
KIND_PIERCE = {1: 0.005, 2: 0.015, 3: 0.01, 4: 0.01}
KIND_DEF = {1: 0.015, 2: 0.005, 3: 0.01, 4: 0.005}
UNIT_COUNT = 36
UNLOCK_LEVEL = [1, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 26, 27, 27,
                28, 28, 29, 29, 20, 20, 21, 21, 25, 25, 26, 26]


def unit_tier(uid):
    return (uid - 1) // 4 + 1


def unit_kind(uid):
    return (uid - 1) % 4 + 1


def unit_skill(uid):
    t, k = unit_tier(uid), unit_kind(uid)
    if t <= 3:
        return 0
    if t <= 6:  # skills 1 to 4 (rows 3s-2 .. 3s), level by tier
        return (k - 1) * 3 + (t - 3)
    # skills 5 and 6, level by tier
    skill = 5 if k in (1, 3) else 6
    return (skill - 1) * 3 + (t - 6)


def unit_need_item(uid):
    t = unit_tier(uid)
    return {6: "42:1", 7: "42:2", 8: "42:2,65:1", 9: "42:3,66:1"}.get(t, "0")


def unit_position(uid):
    if uid <= 12:
        return 1
    if uid <= 28:
        return 3
    return 2


def make_unit(uid):
    t, k = unit_tier(uid), unit_kind(uid)
    b = KIND_BASE[k]
    folder = KIND_FOLDER[k]
    stat = 1.55 ** (t - 1)
    cost = 1.6 ** (t - 1)
    tim = 1.45 ** (t - 1)
    need = dict(fe=round(b["fe"] * cost), oil=round(b["oil"] * cost), lead=round(b["lead"] * cost),
                ti=round(b["ti"] * cost), time=round(b["time"] * tim))
    fire, hit = KIND_AUDIO[k]
    return {
        "id": uid,
        "name": f"Tank_Name_{uid}",
        "dec": f"Tank_Description_{uid}",
        "icon": f"res/pic/tank_factory/{folder}/icon_{folder}_{t}.png",
        "pic": f"res/pic/mainmap/map_tank/{folder}/icon_{folder}_{t}.png",
        "image": "%image%",
        "anim_base": f"art/tank/{folder}/{folder}_{t};{folder}_{t};up_idle",
        "anim_hit": f"art/hit/{KIND_HIT[k]};{KIND_HIT[k]};one_play#custom#scale#2#flipx",
        "anim_fire": f"art/fire/{KIND_FIRE[k]};{KIND_FIRE[k]};one_play#custom#scale#2#flipxy",
        "anim_bullet": KIND_BULLET[k],
        "anim_shell": KIND_SHELL[k],
        "anim_hole": "art/effect/hole;hole;hole#custom#scale#1.2#flipx",
        "anim_miss": "art/effect/miss1;miss1;one_play#custom#scale#2#flipx",
        "anim_shield1": "art/effect/defbroke1;defbroke1;one_play",
        "anim_shield2": "art/effect/defbroke2;defbroke2;one_play",
        "anim_recoil": "art/effect/smoke;smoke;one_play#custom#scale#2#flipxy",
        "anim_fog": "art/effect/dust;dust;loop_play#custom#scale#2#flipy#rotate#120",
        "anim_die": "art/tankdie;tankdie;one_play#custom#scale#2#flipx",
        "deathwreckage": f"art/tank/{folder}/dead;{folder}_dead;one_play#updown",
        "anim_onfire": "art/effect/onfire;onfire;onfire",
        "skillid": unit_skill(uid),
        "atkAudio": f"res/sound/{fire}.mp3",
        "hitAudio": f"res/sound/{hit}.mp3",
        "unlocklevel": UNLOCK_LEVEL[uid - 1],
        "position": unit_position(uid),
        "load": round(b["load"] * (1 + 0.5 * (t - 1))),
        "type": k,
        "buffs": k,
        "atkRange": 1,
        "atk": round(b["atk"] * stat),
        "hp": round(b["hp"] * stat),
        "hit": 0,
        "dodge": 0,
        "crit": 0,
        "armor": 0,
        "pierce": num(KIND_PIERCE[k] * (t - 1)),
        "def": num(KIND_DEF[k] * (t - 1)),
        "critAtk": 2,
        "tenacity": num(0.005 * (t - 1)),
        "restrain": KIND_RESTRAIN[k],
        "speed": 1000,
        "needFerrum": need["fe"],
        "needOil": need["oil"],
        "needLead": need["lead"],
        "needTitanium": need["ti"],
        "needTime": need["time"],
        "reformFerrum": round(need["fe"] * 0.8),
        "reformOil": round(need["oil"] * 0.8),
        "reformLead": round(need["lead"] * 0.8),
        "reformTitanium": round(need["ti"] * 0.8),
        "needItem": unit_need_item(uid),
        "reformTime": round(need["time"] * 0.8),
        "reformNeed": uid - 4 if uid > 12 else 0,
        "repairCrystal": round(b["repair"] * cost),
        "color": min(t, 8),
    }


# The two rows the game fixes; the rules above reproduce them, which is checked.
FIXED_UNITS = {
    1: dict(icon="res/pic/tank_factory/tank/icon_tank_1.png", pic="res/pic/mainmap/map_tank/tank/icon_tank_1.png",
            anim_base="art/tank/tank/tank_1;tank_1;up_idle",
            anim_fire="art/fire/04;04;one_play#custom#scale#2#flipxy",
            deathwreckage="art/tank/tank/dead;tank_dead;one_play#updown", skillid=0,
            atkAudio="res/sound/Fire_Tank.mp3", hitAudio="res/sound/Hit_Tank.mp3", unlocklevel=1, position=1,
            load=100, type=1, buffs=1, atkRange=1, atk=19, hp=95, critAtk=2, tenacity=0, restrain=4, speed=1000,
            needFerrum=162, needOil=81, needLead=81, needTitanium=7, needTime=5, reformFerrum=130, reformOil=65,
            reformLead=65, reformTitanium=6, needItem="0", reformTime=4, reformNeed=0, repairCrystal=3, color=1),
    2: dict(icon="res/pic/tank_factory/hunter/icon_hunter_1.png",
            pic="res/pic/mainmap/map_tank/hunter/icon_hunter_1.png",
            anim_base="art/tank/hunter/hunter_1;hunter_1;up_idle",
            anim_fire="art/fire/01;01;one_play#custom#scale#2#flipxy",
            deathwreckage="art/tank/hunter/dead;hunter_dead;one_play#updown", skillid=0,
            atkAudio="res/sound/Fire_jian_ji_che.mp3", hitAudio="res/sound/Hit_jian_ji_che.mp3", unlocklevel=4,
            position=1, load=150, type=2, buffs=2, atkRange=1, atk=35, hp=55, critAtk=2, tenacity=0, restrain=1,
            speed=1000, needFerrum=162, needOil=324, needLead=162, needTitanium=27, needTime=53, reformFerrum=130,
            reformOil=259, reformLead=130, reformTitanium=22, needItem="0", reformTime=42, reformNeed=0,
            repairCrystal=40, color=1),
}
for _uid, _fixed in FIXED_UNITS.items():
    _rule = make_unit(_uid)
    for _f, _v in _fixed.items():
        assert _rule[_f] == _v, (_uid, _f, _rule[_f], _v)
    for _f in ("hit", "dodge", "crit", "armor", "pierce", "def"):
        assert _rule[_f] == 0


def gen_units():
    return {uid: make_unit(uid) for uid in range(1, UNIT_COUNT + 1)}


# ---------------------------------------------------------------------------
# Buildings (gBuilding) and their costs (gBuilding_Consumption)

BUILDING_MAX_LEVEL = 30


def building(bid, icon, pic, stand, position, lvposition, proposition, art, c_art, lv, coes, unlock, timecoe, audio):
    return {
        "name": f"Building_Name_{bid}",
        "dec": f"Building_Description_{bid}",
        "id": bid,
        "icon": icon,
        "pic": pic,
        "stand": stand,
        "position": position,
        "lvposition": lvposition,
        "proposition": proposition,
        "art": art,
        "c_art": c_art,
        "lv": lv,
        "basere": coes[0],
        "fecoe": coes[1],
        "oilcoe": coes[2],
        "leadcoe": coes[3],
        "unlock": unlock,
        "time": 0,
        "timecoe": timecoe,
        "unlockdes": "0" if unlock <= 1 else f"buildingunlockdes_{bid}",
        "openAudio": audio,
    }


ICON = "res/pic/upgrade/icon/"
MAP = "res/pic/mainmap/map_building/"
OUT = "res/pic/outskirts/building/"
BUILDINGS = [
    building(1, ICON + "icon_command_center.png", MAP + "command_center.png", MAP + "command_center.png", "0,0",
             "107.88,73.5", "171,8",
             "res/art/UI/map/ani_commond/flag;flag;loop_play@res/art/UI/map/ani_commond/tower;tower;tower", "0", 1,
             (0, 4, 5.33, 8), 1, 5, "res/sound/bldg_command.mp3"),
    building(2, ICON + "icon_tank_factory.png", MAP + "tank_factory_L.png", MAP + "tank_factory_L.png", "0,0",
             "69.13,51.62", "107,10", "0",
             "res/art/UI/map/lighting/tankfactory_light;tankfactory_light;tankfactory_light_L", 1, (0, 4, 4, 8), 1, 4,
             "res/sound/bldg_tank_factory.mp3"),
    building(3, ICON + "icon_tank_factory.png", MAP + "tank_factory_R.png", MAP + "tank_factory_R.png", "0,0",
             "47.25,66.00", "93,7", "0",
             "res/art/UI/map/lighting/tankfactory_light;tankfactory_light;tankfactory_light_R", 1, (0, 4, 4, 8), 13,
             4, "res/sound/bldg_tank_factory.mp3"),
    building(4, ICON + "icon_army_group.png", MAP + "army_group.png", MAP + "army_group.png", "0,0", "58.5,62.0",
             "96,9", "res/art/UI/map/ani_armygroup/flag;flag;loop_play",
             "res/art/UI/map/lighting/armygroup_light;armygroup_light;armygroup_light", 0, (0, 3, 3, 6), 5, 4,
             "res/sound/bldg_army_group.mp3"),
    building(5, ICON + "icon_science_center.png", MAP + "science_center.png", MAP + "science_center.png", "0,0",
             "61.0,58.5", "102,8", "res/art/UI/map/ani_science/radar;radar;loop_play",
             "res/art/UI/map/lighting/science_light;science_light;science_light", 1, (0, 4, 4.5, 7), 3, 4.5,
             "res/sound/bldg_science.mp3"),
    building(6, ICON + "icon_warehouse.png", MAP + "warehouse_1.png", MAP + "warehouse_1.png", "0,0", "44.0,40.5",
             "80,6", "0", "0", 1, (0, 3, 3, 5), 9, 3, "res/sound/bldg_warehouse.mp3"),
    building(7, ICON + "icon_warehouse.png", MAP + "warehouse_2.png", MAP + "warehouse_2.png", "0,0", "44.0,40.5",
             "80,6", "0", "0", 1, (0, 3, 3, 5), 17, 3, "res/sound/bldg_warehouse.mp3"),
    building(8, ICON + "icon_device_workshop.png", MAP + "device_workshop.png", MAP + "device_workshop.png", "0,0",
             "52.0,47.0", "90,7", "0",
             "res/art/UI/map/lighting/device_light;device_light;device_light", 0, (0, 4, 4, 6), 10, 4,
             "res/sound/bldg_device.mp3"),
    building(9, ICON + "icon_military_academy.png", MAP + "military_academy.png", MAP + "military_academy.png",
             "0,0", "66.0,60.0", "110,9", "res/art/UI/map/ani_academy/flag;flag;loop_play", "0", 0, (0, 5, 5, 8), 20,
             4.5, "res/sound/bldg_academy.mp3"),
    building(10, ICON + "icon_crystal_factory.png", MAP + "crystal_factory.png", MAP + "crystal_factory.png",
             "0,0", "50.5,49.0", "88,7", "res/art/UI/map/ani_crystal/crystal;crystal;loop_play",
             "res/art/UI/map/lighting/crystal_light;crystal_light;crystal_light", 1, (0, 4, 4, 8), 7, 4,
             "res/sound/bldg_crystal.mp3"),
    building(11, ICON + "icon_refit_workshop.png", MAP + "refit_workshop.png", MAP + "refit_workshop.png", "0,0",
             "57.0,55.0", "98,8", "0",
             "res/art/UI/map/lighting/refit_light;refit_light;refit_light", 1, (0, 4, 4, 8), 15, 4,
             "res/sound/bldg_refit.mp3"),
    building(12, ICON + "icon_parts_factory.png", MAP + "parts_factory.png", MAP + "parts_factory.png", "0,0",
             "54.0,50.0", "94,8", "0",
             "res/art/UI/map/lighting/parts_light;parts_light;parts_light", 0, (0, 4, 4, 6), 12, 4,
             "res/sound/bldg_parts.mp3"),
    building(13, ICON + "icon_combat_center.png", MAP + "combat_center.png", MAP + "combat_center.png", "0,0",
             "63.0,57.0", "104,9", "res/art/UI/map/ani_combat/searchlight;searchlight;loop_play",
             "res/art/UI/map/lighting/combat_light;combat_light;combat_light", 0, (0, 5, 5, 8), 20, 4.5,
             "res/sound/bldg_combat.mp3"),
    building(14, ICON + "icon_iron_mine.png", OUT + "iron_mine.png", OUT + "iron_mine_stand.png", "-4,12",
             "38.0,30.0", "64,5", "res/art/UI/map/ani_mine/drill;drill;loop_play", "0", 1, (240, 2, 3, 3), 1, 3,
             "res/sound/bldg_mine.mp3"),
    building(15, ICON + "icon_oil_well.png", OUT + "oil_well.png", OUT + "oil_well_stand.png", "-4,12", "38.0,30.0",
             "64,5", "res/art/UI/map/ani_mine/pump;pump;loop_play", "0", 1, (180, 3, 2, 3), 1, 3,
             "res/sound/bldg_oil.mp3"),
    building(16, ICON + "icon_lead_mine.png", OUT + "lead_mine.png", OUT + "lead_mine_stand.png", "-4,12",
             "38.0,30.0", "64,5", "res/art/UI/map/ani_mine/drill;drill;loop_play", "0", 1, (120, 3, 3, 2), 1, 3,
             "res/sound/bldg_mine.mp3"),
    building(17, ICON + "icon_titanium_mine.png", OUT + "titanium_mine.png", OUT + "titanium_mine_stand.png",
             "-4,12", "38.0,30.0", "64,5", "res/art/UI/map/ani_mine/drill;drill;loop_play", "0", 1, (60, 4, 4, 4), 1,
             3, "res/sound/bldg_mine.mp3"),
    building(18, ICON + "icon_tank_basement.png", MAP + "tank_basement.png", MAP + "tank_basement.png", "0,0",
             "40.0,36.0", "70,6", "0", "0", 0, (0, 4, 4, 4), 16, 4, "res/sound/bldg_basement.mp3"),
]

# The command centre's costs that the game fixes; the levels between them are
# interpolated smoothly (monotone cubic on the logarithm of each amount).
CC_FIXED = {1: (1, 1, 1), 2: (13, 13, 13), 3: (71, 71, 72), 5: (644, 643, 644), 10: (13528, 13513, 13545),
            15: (83517, 83504, 83517), 20: (310767, 310524, 310912), 25: (872500, 871955, 872500),
            30: (2047199, 2045920, 2047199)}
# Costs of the other buildings as shares of the command centre's, by resource.
COST_SHARE = {2: (0.8, 0.8, 0.6), 3: (0.8, 0.8, 0.6), 5: (0.6, 0.7, 0.9), 6: (0.5, 0.5, 0.3), 7: (0.5, 0.5, 0.3),
              10: (0.7, 0.6, 0.8), 11: (0.8, 0.9, 0.7), 14: (0.2, 0.3, 0.3), 15: (0.3, 0.2, 0.3),
              16: (0.3, 0.3, 0.2), 17: (0.4, 0.4, 0.4)}
# Buildings without levels have one cost row, that of putting them up.
SINGLE_COST = {4: (5000, 5000, 5000), 8: (8000, 8000, 6000), 9: (60000, 60000, 60000), 12: (20000, 20000, 15000),
               13: (60000, 60000, 60000), 18: (30000, 30000, 30000)}


def pchip(xs, ys):
    """Monotone piecewise cubic through the points (Fritsch and Carlson)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])

    def f(x):
        for i in range(n - 1):
            if xs[i] <= x <= xs[i + 1]:
                t = (x - xs[i]) / h[i]
                h00 = 2 * t ** 3 - 3 * t ** 2 + 1
                h10 = t ** 3 - 2 * t ** 2 + t
                h01 = -2 * t ** 3 + 3 * t ** 2
                h11 = t ** 3 - t ** 2
                return h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
        raise ValueError(x)

    return f


def command_centre_costs():
    levels = sorted(CC_FIXED)
    curves = [pchip(levels, [math.log(CC_FIXED[lv][r]) for lv in levels]) for r in range(3)]
    out = {}
    for lv in range(1, BUILDING_MAX_LEVEL + 1):
        if lv in CC_FIXED:
            out[lv] = CC_FIXED[lv]
        else:
            out[lv] = tuple(int(round(math.exp(curves[r](lv)))) for r in range(3))
    return out


def gen_consumption():
    cc = command_centre_costs()
    rows = {}
    for b in BUILDINGS:
        bid = b["id"]
        if bid == 1:
            costs = cc
        elif bid in SINGLE_COST:
            costs = {1: SINGLE_COST[bid]}
        else:
            share = COST_SHARE[bid]
            costs = {lv: tuple(max(1, int(round(cc[lv][r] * share[r]))) for r in range(3))
                     for lv in range(1, BUILDING_MAX_LEVEL + 1)}
        for lv in sorted(costs):
            fe, oil, lead = costs[lv]
            rows[f"{bid}_{lv}"] = {"fe": fe, "oil": oil, "lead": lead}
    return rows


# ---------------------------------------------------------------------------
# Items (gItem) and prices (gStore)

# The whole store as the game fixes it.
STORE = {1: 210, 2: 18, 3: 98, 4: 18, 5: 98, 6: 18, 7: 98, 8: 18, 9: 98, 10: 18, 11: 98, 12: 160, 13: 160,
         14: 160, 15: 160, 16: 160, 17: 38, 18: 88, 19: 38, 20: 88, 21: 18, 22: 88, 23: 28, 24: 48, 25: 118,
         26: 98, 27: 98, 28: 10, 29: 10, 30: 10, 31: 10, 32: 480, 33: 380, 34: 960, 35: 2800, 36: 500, 37: 500,
         38: 500, 39: 500, 40: 28, 41: 98, 42: 8, 43: 28, 44: 15, 45: 4, 46: 38, 47: 4, 48: 38, 49: 4, 50: 38,
         51: 4, 52: 38, 53: 4, 54: 38, 146: 12000, 148: 480}
assert len(STORE) == 56

RES = {"crystal": ("水晶", "Crystal"), "iron": ("铁矿", "Iron ore"), "oil": ("石油", "Oil"), "lead": ("铅矿", "Lead"),
       "titanium": ("钛矿", "Titanium")}
# Bag sub-types of the resource tab by resource (the game's items 2 to 11 fix them).
RES_STYPE = {"iron": 2, "oil": 3, "lead": 4, "titanium": 5, "crystal": 6}

# id: (btype, stype, iconeffect, use, cn name, en name, cn description, en description)
ITEMS = {}


def item(iid, btype, stype, cn, en, cn_desc, en_desc, effect=0, use=1):
    ITEMS[iid] = (btype, stype, effect, use, cn, en, cn_desc, en_desc)


item(1, 1, 1, "全面增产令", "Total Production Order", "使用后24小时内所有资源产量提高25%",
     "All resource output +25% for 24 hours")
for _res, (_a, _b) in (("iron", (2, 3)), ("oil", (4, 5)), ("lead", (6, 7)), ("titanium", (8, 9)),
                       ("crystal", (10, 11))):
    _cn, _en = RES[_res]
    item(_a, 1, RES_STYPE[_res], f"{_cn}增产令", f"{_en} Boost", f"使用后24小时内{_cn}产量提高25%",
         f"{_en} output +25% for 24 hours")
    item(_b, 1, RES_STYPE[_res], f"高级{_cn}增产令", f"Senior {_en} Boost", f"使用后7天内{_cn}产量提高25%",
         f"{_en} output +25% for 7 days")
for _i, _res in enumerate(("crystal", "iron", "oil", "lead", "titanium")):
    _cn, _en = RES[_res]
    item(12 + _i, 3, 1 + _i, f"{_cn}宝箱", f"{_en} Chest", f"打开后随机获得大量{_cn}", f"Opens into a large amount of {_en.lower()}",
         effect=1)
item(17, 2, 1, "攻击强化卡", "Attack Boost", "使用后8小时内部队攻击提高10%", "Troop attack +10% for 8 hours")
item(18, 2, 1, "高级攻击强化卡", "Senior Attack Boost", "使用后24小时内部队攻击提高10%", "Troop attack +10% for 24 hours")
item(19, 2, 2, "伤害减免卡", "Damage Shield", "使用后8小时内部队受到的伤害降低10%", "Damage taken -10% for 8 hours")
item(20, 2, 2, "高级伤害减免卡", "Senior Damage Shield", "使用后24小时内部队受到的伤害降低10%",
     "Damage taken -10% for 24 hours")
item(21, 2, 3, "行军加速卡", "March Speed-up", "使用后8小时内行军速度提高20%", "March speed +20% for 8 hours")
item(22, 2, 3, "高级行军加速卡", "Senior March Speed-up", "使用后24小时内行军速度提高20%", "March speed +20% for 24 hours")
item(23, 2, 4, "8小时保护罩", "8-hour Shield", "使用后8小时内基地不会被攻击", "The base cannot be attacked for 8 hours")
item(24, 2, 4, "24小时保护罩", "24-hour Shield", "使用后24小时内基地不会被攻击", "The base cannot be attacked for 24 hours")
item(25, 2, 4, "3天保护罩", "3-day Shield", "使用后3天内基地不会被攻击", "The base cannot be attacked for 3 days")
item(26, 4, 1, "指挥官经验卡", "Commander Experience Card", "使用后获得5000指挥官经验", "Gives 5000 commander experience")
item(27, 4, 1, "改名卡", "Rename Card", "可以修改一次指挥官名字", "Changes the commander's name once")
item(28, 4, 2, "建造加速5分钟", "Build Speed-up 5 min", "使建造时间减少5分钟", "Cuts a build by 5 minutes")
item(29, 4, 2, "生产加速5分钟", "Production Speed-up 5 min", "使部队生产时间减少5分钟", "Cuts unit production by 5 minutes")
item(30, 4, 2, "改装加速5分钟", "Refit Speed-up 5 min", "使部队改装时间减少5分钟", "Cuts a refit by 5 minutes")
item(31, 4, 2, "研究加速5分钟", "Research Speed-up 5 min", "使科技研究时间减少5分钟", "Cuts research by 5 minutes")
item(32, 3, 6, "资源礼包", "Resource Pack", "打开后获得铁矿、石油和铅矿各50万", "Opens into 500K each of iron ore, oil and lead",
     effect=1)
item(33, 1, 7, "资源自选箱", "Resource Choice Box", "打开后可任选一种资源获得", "Opens into one resource of your choice")
item(34, 3, 6, "高级资源礼包", "Senior Resource Pack", "打开后获得铁矿、石油和铅矿各120万",
     "Opens into 1.2M each of iron ore, oil and lead", effect=1)
item(35, 3, 6, "至尊资源礼包", "Supreme Resource Pack", "打开后获得全部五种资源各300万", "Opens into 3M of all five resources",
     effect=1)
for _i in range(4):
    _cn, _en = KIND_NAME[_i + 1]
    item(36 + _i, 3, 7, f"{_cn}补给箱", f"{KIND_TITLE[_i + 1]} Supply Crate", f"打开后随机获得一批{_cn}部队",
         f"Opens into a batch of {_en} units")
item(40, 4, 3, "基地迁移令", "Base Relocation Order", "将基地迁移到世界地图上指定的空地", "Moves the base to a chosen free place of the world map")
item(41, 2, 5, "经验加成卡", "Experience Boost", "使用后24小时内战斗获得的经验提高50%", "Battle experience +50% for 24 hours")
item(42, 4, 4, "荣誉勋章", "Honour Medal", "战斗中获得的荣誉，可用于制造装置", "Honour earned in battle, used to make devices", use=0)
item(43, 4, 4, "统帅书", "Command Book", "提升将领品质所需的珍贵书籍", "A rare book needed to raise a general's grade", use=0)
item(44, 2, 6, "能量饮料", "Energy Drink", "使用后恢复10点战役能量", "Restores 10 campaign energy")
for _res, (_a, _b) in (("crystal", (45, 46)), ("iron", (47, 48)), ("oil", (49, 50)), ("lead", (51, 52)),
                       ("titanium", (53, 54))):
    _cn, _en = RES[_res]
    _small, _big = ("1万", "10万") if _res in ("crystal", "titanium") else ("5万", "50万")
    _es, _eb = ("10K", "100K") if _res in ("crystal", "titanium") else ("50K", "500K")
    item(_a, 1, RES_STYPE[_res], f"{_cn}{_small}", f"{_en} {_es}", f"使用后获得{_small}{_cn}", f"Gives {_es} {_en.lower()}")
    item(_b, 1, RES_STYPE[_res], f"{_cn}{_big}", f"{_en} {_eb}", f"使用后获得{_big}{_cn}", f"Gives {_eb} {_en.lower()}")
item(55, 3, 8, "零件补给箱", "Parts Supply Crate", "打开后随机获得零件碎片", "Opens into random part fragments")
item(56, 4, 5, "幸运币", "Lucky Coin", "用于幸运抽奖", "Used for the lucky draw", use=0)
item(57, 3, 9, "普通宝箱", "Common Chest", "打开后随机获得道具", "Opens into random items")
item(58, 3, 9, "军备宝箱", "Armament Chest", "打开后获得大量资源与道具", "Opens into resources and items", effect=1)
item(59, 3, 9, "精英宝箱", "Elite Chest", "打开后获得高级道具", "Opens into senior items", effect=1)
item(60, 3, 9, "豪华宝箱", "Deluxe Chest", "打开后获得稀有道具", "Opens into rare items", effect=1)
item(61, 3, 10, "军团礼包", "Army Group Gift", "军团成员专属礼包", "A gift for army group members")
item(62, 3, 10, "军团宝箱", "Army Group Chest", "打开后获得军团资金与道具", "Opens into army group funds and items", effect=1)
item(63, 3, 11, "新手礼包", "Starter Gift", "新指挥官的见面礼", "A welcome gift for new commanders")
item(64, 3, 11, "首充礼包", "First Recharge Gift", "首次充值的专属奖励", "The reward of the first recharge", effect=1)
item(65, 4, 6, "精英勋章", "Elite Medal", "用于提升将领技能与生产精锐部队", "Used for general skills and elite units", use=0)
item(66, 4, 6, "紫金勋章", "Violet Medal", "用于提升将领技能与生产王牌部队", "Used for general skills and ace units", use=0)
item(67, 4, 7, "初级经验书", "Junior Experience Book", "使将领获得1000经验", "Gives a general 1000 experience", use=0)
item(68, 4, 7, "中级经验书", "Middle Experience Book", "使将领获得5000经验", "Gives a general 5000 experience", use=0)
item(69, 4, 7, "高级经验书", "Senior Experience Book", "使将领获得20000经验", "Gives a general 20000 experience", use=0)
for _i, (_cn, _en) in enumerate((("初级技能书", "Junior Skill Book"), ("中级技能书", "Middle Skill Book"),
                                  ("高级技能书", "Senior Skill Book"), ("战术手册", "Tactics Manual"),
                                  ("战术指南", "Tactics Guide"), ("作战地图", "Battle Map"), ("军事密令", "Secret Order"),
                                  ("将领招募令", "Recruit Order"), ("高级招募令", "Senior Recruit Order"),
                                  ("指挥勋章", "Command Medal"))):
    item(70 + _i, 4, 8, _cn, _en, f"{_cn}，用于提升将领技能" if _i < 7 or _i == 9 else f"{_cn}，用于招募将领",
         f"{_en}, used to raise general skills" if _i < 7 or _i == 9 else f"{_en}, used to recruit generals", use=0)
item(80, 4, 9, "军团贡献卡", "Contribution Card", "使用后获得100点军团贡献", "Gives 100 army group contribution")
# The further items of the general skills' costs.
for _iid, (_cn, _en) in {82: ("战术图纸", "Tactics Blueprint"), 86: ("作战手稿", "Battle Manuscript"),
                         89: ("战术密卷", "Tactics Scroll"), 93: ("将帅兵书", "Commander's Treatise"),
                         96: ("传世兵法", "Classic of War")}.items():
    if _iid not in ITEMS:
        item(_iid, 4, 8, _cn, _en, f"{_cn}，用于提升将领技能", f"{_en}, used to raise general skills", use=0)
item(102, 3, 8, "高级零件补给箱", "Senior Parts Supply Crate", "打开后随机获得高品质零件碎片",
     "Opens into random fragments of high-quality parts")
item(146, 3, 12, "至尊军火库", "Supreme Arsenal", "打开后获得大量王牌部队与稀有道具", "Opens into ace units and rare items",
     effect=1)
item(148, 3, 12, "将领礼包", "General Gift", "打开后获得将领碎片与经验书", "Opens into general fragments and experience books",
     effect=1)
# The army-group recharge boxes, largest first (their recharge amounts are in activityguildPayReward).
for _iid, (_cn, _en) in {122: ("钻石军团宝箱", "Diamond Army-Group Chest"), 123: ("黄金军团宝箱", "Gold Army-Group Chest"),
                         124: ("白银军团宝箱", "Silver Army-Group Chest"), 125: ("青铜军团宝箱", "Bronze Army-Group Chest"),
                         126: ("钢铁军团宝箱", "Steel Army-Group Chest"), 127: ("木制军团宝箱", "Wooden Army-Group Chest")}.items():
    item(_iid, 3, 12, _cn, _en, "军团成员充值后获得，打开后获得金币与资源", "Earned by army-group recharges; opens into gold and resources",
         effect=1)


def gen_items():
    rows = {}
    for iid in sorted(ITEMS):
        btype, stype, effect, use, cn, en, cn_desc, en_desc = ITEMS[iid]
        rows[iid] = {"icon": f"res/pic/common/item/icon_item{iid:02d}.png", "name": f"Item_Name_{iid}",
                     "desc": f"Item_Description_{iid}", "id": iid, "btype": btype, "stype": stype,
                     "iconeffect": effect, "use": use}
        add_text(f"Item_Name_{iid}", cn, en)
        add_text(f"Item_Description_{iid}", cn_desc, en_desc)
    return rows


FIXED_ITEM_STYPE = {1: 1, 2: 2, 3: 2, 4: 3, 5: 3, 6: 4, 7: 4, 8: 5, 9: 5, 10: 6, 11: 6}
for _iid, _st in FIXED_ITEM_STYPE.items():
    assert ITEMS[_iid][0] == 1 and ITEMS[_iid][1] == _st and ITEMS[_iid][2] == 0 and ITEMS[_iid][3] == 1, _iid


# The lucky draw's prizes: 21 rows of the normal draw (type 1), then 21 of the senior draw (type 2).
DRAW_PRIZES = {
    1: ["item:2_1", "item:4_1", "item:6_1", "item:8_1", "item:10_1", "item:55_1", "item:19_1", "item:21_1",
        "item:23_1", "item:17_1", "item:42_3", "item:43_1", "item:46_1", "item:48_1", "item:50_1", "item:52_1",
        "item:54_1", "warunit:9_5", "warunit:10_5", "warunit:11_5", "warunit:12_5"],
    2: ["item:3_1", "item:5_1", "item:7_1", "item:9_1", "item:11_1", "item:102_1", "item:20_1", "item:22_1",
        "item:24_1", "item:17_1", "item:42_10", "item:43_3", "item:12_1", "item:13_1", "item:14_1", "item:15_1",
        "item:16_1", "warunit:13_2", "warunit:14_2", "warunit:15_2", "warunit:16_2"],
}


def gen_draw():
    rows = {}
    for dtype in (1, 2):
        for reward in DRAW_PRIZES[dtype]:
            rid = len(rows) + 1
            rows[rid] = {"id": rid, "type": dtype, "reward": reward}
    return rows


def gen_store():
    return {iid: {"id": iid, "price": price} for iid, price in STORE.items()}


# ---------------------------------------------------------------------------
# Generals (gGeneral) and unit skills (gTankskill)

NATIONS = {"de": ("德国", "Germany"), "su": ("苏联", "Soviet Union"), "us": ("美国", "United States"),
           "uk": ("英国", "United Kingdom"), "fr": ("法国", "France"), "it": ("意大利", "Italy"),
           "pl": ("波兰", "Poland")}
# id: (cn name, en name, nation, trait index)
GENERALS = {
    1: ("汉斯·克劳泽", "Hans Krause", "de", 0), 2: ("伊万·彼得罗夫", "Ivan Petrov", "su", 1),
    3: ("杰克·莫里森", "Jack Morrison", "us", 2), 4: ("亚瑟·布莱克", "Arthur Blake", "uk", 3),
    5: ("皮埃尔·杜邦", "Pierre Dupont", "fr", 4), 6: ("马可·罗西", "Marco Rossi", "it", 5),
    7: ("卡尔·韦伯", "Karl Weber", "de", 6), 8: ("谢尔盖·伊万诺夫", "Sergei Ivanov", "su", 7),
    9: ("亨利·沃克", "Henry Walker", "us", 0), 10: ("爱德华·格林", "Edward Green", "uk", 1),
    11: ("路易·马丁", "Louis Martin", "fr", 2), 12: ("扬·科瓦尔斯基", "Jan Kowalski", "pl", 3),
    13: ("奥托·施密特", "Otto Schmidt", "de", 4), 14: ("德米特里·索科洛夫", "Dmitri Sokolov", "su", 5),
    15: ("威廉·哈里斯", "William Harris", "us", 6), 16: ("查尔斯·斯图尔特", "Charles Stewart", "uk", 7),
    17: ("安德烈·勒菲弗", "Andre Lefebvre", "fr", 0), 18: ("朱塞佩·孔蒂", "Giuseppe Conti", "it", 1),
    19: ("弗里德里希·霍夫曼", "Friedrich Hoffmann", "de", 2), 20: ("尼古拉·沃尔科夫", "Nikolai Volkov", "su", 3),
    21: ("乔治·安德森", "George Anderson", "us", 4), 22: ("托马斯·赖特", "Thomas Wright", "uk", 5),
    23: ("马克西米利安·鲍尔", "Maximilian Bauer", "de", 6), 24: ("亚历山大·库兹涅佐夫", "Alexander Kuznetsov", "su", 7),
}
TRAITS = [
    ("装甲突击专家，擅长以坦克集群撕开敌方防线。", "An armoured assault expert who breaks enemy lines with massed tanks."),
    ("坚韧的防御大师，曾在严冬中死守要塞数月。", "A stubborn defender who held a fortress through a long winter."),
    ("善于机动作战，部队以神速闻名。", "A master of manoeuvre whose troops are known for their speed."),
    ("炮兵出身，精通远程火力协同。", "A former artillery officer, skilled at coordinating long-range fire."),
    ("冷静的战术家，总能找到敌人的破绽。", "A calm tactician who always finds the enemy's weak point."),
    ("出身工程兵，擅长修筑阵地与补给线。", "A former engineer, skilled at building positions and supply lines."),
    ("果敢的前线指挥官，常常身先士卒。", "A bold front-line commander who leads from the front."),
    ("侦察专家，对战场情报了如指掌。", "A reconnaissance expert who knows every detail of the battlefield."),
]
# The six generals the game fixes.
FIXED_GENERALS = {
    1: ("1:9:3,2:6:7,3:54:10,4:105:10", (3.34, 1.76, 1.22, 1.66, 0, 0)),
    2: ("1:10:5,2:7:8,3:53:10,4:80:10", (0, 2.2, 0.98, 1.85, 1.46, 0)),
    3: ("1:16:4,2:19:5,3:67:10,4:153:10", (0, 0, 3.68, 1.02, 1.98, 2.42)),
    4: ("1:4:2,2:20:5,3:60:10,4:80:10", (2.2, 0, 0, 3.44, 1.12, 1.96)),
    5: ("1:8:3,2:81:5,3:97:10,4:105:10", (1.86, 2.42, 0, 0, 2.78, 2.22)),
    6: ("1:16:3,2:23:5,3:49:10,4:106:10", (1.74, 2.52, 0.96, 0, 0, 4)),
}
GENERAL_FRAGMENTS = {1: 10, 2: 20, 3: 40, 4: 80, 5: 120}


def general_quality(gid):
    if gid <= 6:
        return 1
    if gid <= 12:
        return 2
    if gid <= 18:
        return 3
    if gid <= 22:
        return 4
    return 5


def gen_generals():
    rows = {}
    for gid, (cn, en, nation, trait) in GENERALS.items():
        que = general_quality(gid)
        if gid in FIXED_GENERALS:
            skills, base = FIXED_GENERALS[gid]
        else:
            # Skill slots: general-skill ids spread over the academy's ranges;
            # the base attributes take the pattern of a fixed general, scaled by quality.
            s1 = (gid * 7) % 24 + 1
            s2 = (gid * 13) % 90 + 1
            s3 = 45 + (gid * 11) % 56
            s4 = 80 + (gid * 17) % 81
            skills = f"1:{s1}:{2 + gid % 4},2:{s2}:{5 + gid % 4},3:{s3}:10,4:{s4}:10"
            pattern = FIXED_GENERALS[(gid - 1) % 6 + 1][1]
            scale = 1 + 0.2 * (que - 1)
            base = tuple(num(v * scale, 2) for v in pattern)
        rows[gid] = {"id": gid, "icon": f"res/pic/academy/general/avatar/icon_general_{gid}.png",
                     "generalname": f"generalname_{gid}", "nation": f"nation_{gid}", "lifedes": f"lifedes_{gid}",
                     "que": que, "uppirace": GENERAL_FRAGMENTS[que], "skillids": skills, "basehit": base[0],
                     "basedodge": base[1], "basecrit": base[2], "basearmor": base[3], "basepierce": base[4],
                     "basedef": base[5]}
        ncn, nen = NATIONS[nation]
        tcn, ten = TRAITS[trait]
        add_text(f"generalname_{gid}", cn, en)
        add_text(f"nation_{gid}", ncn, nen)
        add_text(f"lifedes_{gid}", f"{ncn}将领。{tcn}", ten)
    return rows


# Unit skills: three levels each. (cn name, en name, condition, disbuff, etype, covertime, layer, vpoint,
# effects, buff icon colour, cn description with {v}, en description with {v}, values by level)
SKILLS = [
    ("坚固装甲", "Reinforced Armour", 2, 2, 1, 0, "0", "0", ["skill01"], "green",
     "受到攻击时，所受伤害降低{v}%", "Damage taken when hit -{v}%", (5, 10, 15)),
    ("火力压制", "Suppressing Fire", 1, 3, 2, 0, "9", "0", ["skill02"], "green",
     "开火后，下一次攻击伤害提高{v}%", "After firing, the next shot deals +{v}% damage", (8, 12, 16)),
    ("精准瞄准", "Precise Aim", 1, 1, 3, 1, "9", "0", ["skill03"], "green",
     "开火后，命中率提高{v}%，持续到下次开火", "After firing, hit chance +{v}% until the next shot", (5, 8, 12)),
    ("燃烧弹", "Incendiary Shells", 3, 1, 4, 0, "5", "0", ["skill04"], "red",
     "命中目标后使其燃烧，每回合损失{v}%部队", "A hit sets the target on fire: it loses {v}% of its units each round",
     (3, 5, 8)),
    ("战场鼓舞", "Battle Cry", 2, 3, 5, 1, "9", "0", ["skill05"], "green",
     "受到攻击时，攻击力提高{v}%", "When hit, attack +{v}%", (10, 15, 20)),
    ("电磁干扰", "Electronic Jamming", 3, 4, 6, 1, "3,4", "gun,body", ["skill06", "skill06b"], "red",
     "命中目标后，使其命中率降低{v}%", "A hit lowers the target's hit chance by {v}%", (6, 10, 15)),
]
# The five rows the game fixes (ids 1 to 5) are skill 1 at levels 1 to 3 and
# skill 2 at levels 1 and 2; their layer, condition and the like are checked below.
FIXED_SKILL_ROWS = {1: (2, 2, 1, 1, "0"), 2: (2, 2, 2, 1, "0"), 3: (2, 2, 3, 1, "0"), 4: (1, 3, 1, 2, "9"),
                    5: (1, 3, 2, 2, "9")}


def gen_tankskills():
    rows = {}
    for s, (cn, en, cond, dis, etype, cover, layer, vpoint, effects, colour, dcn, den, values) in enumerate(SKILLS, 1):
        add_text(f"tankskillname_{s}", cn, en)
        for lv in (1, 2, 3):
            sid = (s - 1) * 3 + lv
            eff = ",".join(f"res/art/skill/{e};{e};loop_play#custom#scale#2" for e in effects)
            rows[sid] = {"id": sid, "skillname": f"tankskillname_{s}",
                         "skillicon": f"res/pic/academy/manage/skill/icon_tankskill{s:02d}.png",
                         "skilldes": f"tankskilldes_{sid}", "skilleffects": eff, "vpoint": vpoint,
                         "condition": cond, "disbuff": dis,
                         "bufficon": f"res/art/skill/skillbuff;skillbuff_{colour}_loop;loop_play", "lv": lv,
                         "etype": etype, "covertime": cover, "layer": layer}
            v = values[lv - 1]
            add_text(f"tankskilldes_{sid}", dcn.format(v=v), den.format(v=v))
    for sid, (cond, dis, lv, etype, layer) in FIXED_SKILL_ROWS.items():
        r = rows[sid]
        assert (r["condition"], r["disbuff"], r["lv"], r["etype"], r["layer"], r["vpoint"], r["covertime"]) == (
            cond, dis, lv, etype, layer, "0", 0), sid
    return rows


# ---------------------------------------------------------------------------
# Parts (parts)

PART_SLOTS = {  # slot: (attributes, cn name, en name)
    1: (("def",), "装甲板", "Armour Plate"), 2: (("atk",), "主炮", "Main Gun"), 3: (("hp",), "发动机", "Engine"),
    4: (("pierce",), "穿甲弹", "AP Shells"), 5: (("atk", "pierce"), "火控系统", "Fire Control"),
    6: (("hp", "def"), "悬挂系统", "Suspension"), 7: (("atk",), "瞄准镜", "Gun Sight"), 8: (("hp",), "履带", "Tracks"),
}
# By quality: the bonus, the gain per reform level and per strengthening level.
PART_GROWTH = {1: (0.01, 0.075, 0.01), 2: (0.0125, 0.1, 0.0125), 3: (0.015, 0.125, 0.015), 4: (0.02, 0.15, 0.02)}
PART_QUALITY = {1: ("标准", "Standard"), 2: ("强化", "Reinforced"), 3: ("精锐", "Elite"), 4: ("传奇", "Legendary")}
FRAGMENTS_NEEDED = {2: 10, 3: 20, 4: 30}
UNIVERSAL_FRAGMENT = 237
MATERIALS = {238: ("改装图纸", "Refit Blueprint", "改装零件所需的材料"), 239: ("改装工具", "Refit Tools", "改装零件所需的材料"),
             240: ("改装核心", "Refit Core", "改装零件所需的材料"), 241: ("零件组件", "Components", "改装零件的主要消耗"),
             242: ("回收蓝图", "Recovery Blueprint", "改装时使用，可保留零件的改装等级"),
             243: ("强化辅助剂", "Strengthening Aid", "强化零件时使用，提高强化成功率"),
             244: ("精密齿轮", "Precision Gears", "零件工厂的通用材料")}
MATERIAL_EN_DESC = {238: "A material needed to refit parts", 239: "A material needed to refit parts",
                    240: "A material needed to refit parts", 241: "The main cost of a refit",
                    242: "Keeps a part's refit level when used in a refit",
                    243: "Raises the chance of strengthening a part", 244: "A common material of the parts factory"}


def part_id(kind, slot, que):
    return ((slot - 1) * 4 + (que - 1)) * 4 + kind


def fragment_id(part):
    """Fragments exist for parts of quality 2 to 4; they follow the whole parts."""
    kind = (part - 1) % 4 + 1
    que = (part - 1) // 4 % 4 + 1
    slot = (part - 1) // 16 + 1
    assert que >= 2
    return 128 + ((slot - 1) * 3 + (que - 2)) * 4 + kind


def gen_parts():
    rows = {}
    for slot in range(1, 9):
        attrs, scn, sen = PART_SLOTS[slot]
        for que in range(1, 5):
            base, reform, strength = PART_GROWTH[que]
            for kind in range(1, 5):
                pid = part_id(kind, slot, que)
                reformlv = 60 if que == 1 and kind != 4 else 100
                rows[pid] = {"id": pid,
                             "icon": f"res/pic/accessory/warehouse/complete_peace/icon_tank{kind}accessory_{slot}.png",
                             "name": f"parts_name_{pid}", "decript": f"parts_des_{pid}",
                             "effect": ",".join(f"{a}:{num(base)}" for a in attrs), "type": kind, "pos": slot,
                             "upId": 0, "comcount": 0, "que": que, "reformlv": reformlv, "strengthlv": 100,
                             "reformup": ",".join(f"{a}:{num(reform)}" for a in attrs),
                             "strengthup": ",".join(f"{a}:{num(strength)}" for a in attrs)}
                qcn, qen = PART_QUALITY[que]
                kcn, ken = KIND_NAME[kind]
                add_text(f"parts_name_{pid}", f"{qcn}{kcn}{scn}", f"{qen} {KIND_TITLE[kind]} {sen}")
                add_text(f"parts_des_{pid}", f"装配在{kcn}上的{scn}，可提升{kcn}部队的作战能力",
                         f"A {sen.lower()} fitted to {ken}s, improving {ken} units in battle")
    for pid in sorted(list(rows)):
        r = rows[pid]
        if r["que"] < 2:
            continue
        fid = fragment_id(pid)
        kind, slot = r["type"], r["pos"]
        rows[fid] = {"id": fid, "icon": f"res/pic/accessory/warehouse/chip/icon_tank{kind}accessory_{slot}.png",
                     "name": f"parts_name_{fid}", "decript": f"parts_des_{fid}", "effect": "", "type": 5,
                     "pos": slot, "upId": pid, "comcount": FRAGMENTS_NEEDED[r["que"]], "que": r["que"],
                     "reformlv": 0, "strengthlv": 0, "reformup": "", "strengthup": ""}
        qcn, qen = PART_QUALITY[r["que"]]
        kcn, ken = KIND_NAME[kind]
        scn, sen = PART_SLOTS[slot][1], PART_SLOTS[slot][2]
        add_text(f"parts_name_{fid}", f"{qcn}{kcn}{scn}碎片", f"{qen} {KIND_TITLE[kind]} {sen} Fragment")
        add_text(f"parts_des_{fid}", f"集齐{FRAGMENTS_NEEDED[r['que']]}个可合成{qcn}{kcn}{scn}",
                 f"Collect {FRAGMENTS_NEEDED[r['que']]} to compose a {qen} {KIND_TITLE[kind]} {sen}")
    rows[UNIVERSAL_FRAGMENT] = {"id": UNIVERSAL_FRAGMENT,
                                "icon": "res/pic/accessory/warehouse/chip/icon_universal_chip.png",
                                "name": f"parts_name_{UNIVERSAL_FRAGMENT}", "decript": f"parts_des_{UNIVERSAL_FRAGMENT}",
                                "effect": "", "type": 5, "pos": 0, "upId": 0, "comcount": 0, "que": 4, "reformlv": 0,
                                "strengthlv": 0, "reformup": "", "strengthup": ""}
    add_text(f"parts_name_{UNIVERSAL_FRAGMENT}", "万能碎片", "Universal Fragment")
    add_text(f"parts_des_{UNIVERSAL_FRAGMENT}", "合成零件时可代替任意缺少的碎片", "Stands in for any missing fragment when composing")
    # The goods of the crystal exchange: a large, a medium and a small crate per price row.
    for n in range(1, 13):
        cid = 224 + n
        crystal = 1 if n <= 6 else (2 if n <= 9 else 3)
        size = (n - 1) % 3
        ccn, cen, stone_cn, stone_en = (("普通", "Common", "零件晶石", "part stones"),
                                        ("高级", "Senior", "高级零件晶石", "senior part stones"),
                                        ("顶级", "Top", "顶级零件晶石", "top part stones"))[crystal - 1]
        scn, sen = (("大型", "Large"), ("中型", "Medium"), ("小型", "Small"))[size]
        rows[cid] = {"id": cid, "icon": f"res/pic/accessory/warehouse/material/icon_crate_{n}.png",
                     "name": f"parts_name_{cid}", "decript": f"parts_des_{cid}", "effect": "", "type": 6, "pos": 0,
                     "upId": 0, "comcount": 0, "que": 4 - size, "reformlv": 0, "strengthlv": 0, "reformup": "",
                     "strengthup": ""}
        add_text(f"parts_name_{cid}", f"{scn}{ccn}零件箱", f"{sen} {cen} Parts Crate")
        add_text(f"parts_des_{cid}", f"用{stone_cn}兑换的零件工厂物资", f"Parts factory supplies bought with {stone_en}")
    for mid, (cn, en, dcn) in MATERIALS.items():
        que = 4 if mid in (242, 243) else 3
        rows[mid] = {"id": mid, "icon": f"res/pic/accessory/warehouse/material/icon_material_{mid - 237}.png",
                     "name": f"parts_name_{mid}", "decript": f"parts_des_{mid}", "effect": "", "type": 6, "pos": 0,
                     "upId": 0, "comcount": 0, "que": que, "reformlv": 0, "strengthlv": 0, "reformup": "",
                     "strengthup": ""}
        add_text(f"parts_name_{mid}", cn, en)
        add_text(f"parts_des_{mid}", dcn, MATERIAL_EN_DESC[mid])
    return dict(sorted(rows.items()))


FIXED_PARTS = {1: (1, 1, "def:0.01", 60, "def:0.075", "def:0.01"), 2: (2, 1, "def:0.01", 60, "def:0.075", "def:0.01"),
               3: (3, 1, "def:0.01", 60, "def:0.075", "def:0.01"), 4: (4, 1, "def:0.01", 100, "def:0.075", "def:0.01"),
               5: (1, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"),
               6: (2, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"),
               7: (3, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"),
               8: (4, 2, "def:0.0125", 100, "def:0.1", "def:0.0125")}


# ---------------------------------------------------------------------------
# VIP levels, military ranks, shared settings

VIP = [  # level: exp, troopsNum, queueNum, buildQueue, strengthScale, commandPro
    (0, 3, 0, 0, 0, 0), (50, 3, 1, 3, 0, 0), (460, 4, 1, 3, 0, 0), (960, 4, 2, 4, 0.1, 0), (3000, 5, 2, 4, 0.1, 0),
    (7200, 5, 3, 5, 0.1, 0), (20000, 6, 3, 5, 0.2, 0.1), (60000, 6, 4, 6, 0.2, 0.1), (180000, 7, 4, 6, 0.3, 0.1),
    (480000, 7, 5, 7, 0.3, 0.15), (800000, 8, 5, 7, 0.3, 0.15)]


def gen_vip():
    rows = {}
    for lv, (exp, troops, queue, build, strength, command) in enumerate(VIP):
        rows[lv] = {"lv": lv, "exp": exp, "troopsNum": troops, "vippow": f"vippow_{lv}", "queueNum": queue,
                    "buildQueue": build, "strengthScale": strength, "commandPro": command}
        if lv == 0:
            cn = f"行军队列：{troops}个\n建造队列：1个"
            en = f"March queues: {troops}\nBuild queues: 1"
        else:
            cn = (f"累计获得{exp}VIP经验即可享受\n行军队列：{troops}个\n额外生产与研究队列：{queue}个\n"
                  f"建造队列：{build}个")
            en = (f"Unlocked at {exp} VIP experience\nMarch queues: {troops}\nExtra production and research "
                  f"queues: {queue}\nBuild queues: {build}")
            if strength:
                cn += f"\n零件强化成功率+{round(strength * 100)}%"
                en += f"\nPart strengthening chance +{round(strength * 100)}%"
        add_text(f"vippow_{lv}", cn, en)
    return rows


RANKS = [  # exp, lv, count_player, count_troop, atc, hp, Prestige
    (0, 0, 0, 0, 0, 0, 50), (100, 5, 0, 5, 0, 0, 100), (1000, 10, 0, 10, 0, 0, 150), (5000, 15, 0, 15, 0, 0, 200),
    (20000, 20, 0, 20, 0, 0, 250), (60000, 25, 0, 25, 0, 0, 300), (120000, 30, 0, 30, 0, 0, 350),
    (250000, 35, 0, 35, 0, 0, 400), (500000, 40, 0, 40, 0, 0, 450), (1000000, 45, 0, 45, 0, 0, 500),
    (2000000, 50, 0, 50, 0, 0, 550), (2500000, 50, 40, 50, 0, 0.05, 575), (3000000, 50, 25, 50, 0, 0.1, 600),
    (3500000, 50, 15, 50, 0, 0.15, 625), (4000000, 50, 9, 50, 0, 0.2, 650), (4500000, 50, 5, 50, 0, 0.25, 675),
    (5000000, 50, 3, 50, 0.05, 0.25, 700), (5500000, 50, 1, 50, 0.1, 0.25, 725), (6000000, 50, 1, 50, 0.15, 0.25, 750),
    (6500000, 50, 1, 50, 0.25, 0.25, 775)]
RANK_NAMES = [("列兵", "Private"), ("上等兵", "Private First Class"), ("下士", "Corporal"), ("中士", "Sergeant"),
              ("上士", "Staff Sergeant"), ("军士长", "Sergeant Major"), ("准尉", "Warrant Officer"),
              ("少尉", "Second Lieutenant"), ("中尉", "Lieutenant"), ("上尉", "Captain"), ("少校", "Major"),
              ("中校", "Lieutenant Colonel"), ("上校", "Colonel"), ("大校", "Senior Colonel"), ("少将", "Major General"),
              ("中将", "Lieutenant General"), ("上将", "General"), ("大将", "Senior General"), ("元帅", "Marshal"),
              ("大元帅", "Grand Marshal")]


def gen_ranks():
    rows = {}
    for rank, (exp, lv, cp, ct, atc, hp, prestige) in enumerate(RANKS, 1):
        rows[rank] = {"id": rank, "icon": f"res/pic/player/level/icon_military_rank_{rank}.png",
                      "military": f"Military_rank_{rank}", "exp": exp, "lv": lv, "count_player": cp,
                      "count_troop": ct, "atc": atc, "hp": hp, "Prestige": prestige}
        cn, en = RANK_NAMES[rank - 1]
        add_text(f"Military_rank_{rank}", cn, en)
    return rows


COMMON_DATA = {"lukymoney": 15, "lottery1": 1, "lottery2": 3, "lettery_unlock1": 1, "lettery_unlock2": 15,
               "dollar_oncedraw": 28, "dollar_tendraw": 252, "per_draw_tank_pull_pa": 5, "search_metail": 300}


# ---------------------------------------------------------------------------
# Tasks (gTask)

def task_row(tid, ttype, icon, goto, cond, pro, reward, jumptip=None, iconzoom=0.8):
    full = {"exp": 0, "prestige": 0, "medal": 0, "ferrum": 0, "oil": 0, "lead": 0, "titan": 0, "crystal": 0,
            "tank": ""}
    full.update(reward)
    shown = sum(1 for k, v in full.items() if (k != "tank" and v > 0) or (k == "tank" and "," in v))
    shown += 1 if full.get("guildcap") else 0
    assert shown <= 4, (tid, full)
    row = {"name": f"Task_Name_{tid}", "desc": f"Task_Description_{tid}", "id": tid, "type": ttype,
           "iconzoom": iconzoom, "icon": icon, "gotothere": goto, "cond": cond, "pro": pro, "reward": full}
    if jumptip:
        row["jumptip"] = jumptip
    return row


MAIN_TASKS = 30


def main_task_stage(n):
    """Tasks 1 to 4 ask for stages 1_3, 1_6, 1_10 and 1_16; from task 5 on every fourth stage from 2_4."""
    if n <= 4:
        return 1, (3, 6, 10, 16)[n - 1]
    index = 20 + 4 * (n - 5)  # counted over the stages of all chapters, 16 a chapter
    return (index - 1) // 16 + 1, (index - 1) % 16 + 1


def main_task_unit(n):
    return (n - 1) % 4 + 1 + 4 * max(0, (n - 1) // 4 - 1), (5 if n <= 4 else 10)


BUILD_TASKS = [(1, 3), (2, 3), (5, 2), (1, 5), (10, 2), (2, 6), (6, 1), (1, 8), (8, 1), (1, 10), (2, 10), (12, 1),
               (3, 5), (1, 15), (11, 3)]
PRODUCE_TASKS = [(1, 50), (2, 50), (3, 50), (4, 50), (5, 100)]
RESOURCE_TASKS = [("ferrum", 5000), ("oil", 5000), ("lead", 5000), ("ferrum", 50000), ("oil", 50000),
                  ("lead", 50000), ("titanium", 10000), ("crystal", 10000)]
PLAYER_TASKS = [  # cond, goto, jumptip, cn title, en title
    ("lv:5", "3:0", None, "指挥官等级达到5级", "Reach commander level 5"),
    ("lv:10", "3:0", None, "指挥官等级达到10级", "Reach commander level 10"),
    ("warLv:3", "3:0", None, "军衔达到下士", "Reach the rank of corporal"),
    ("parts:1", "7:0", "task_jumptip_7", "装配一个零件", "Fit a part"),
    ("arena:1", "9:0", "task_jumptip_9", "参加一次军事演习", "Take part in a military exercise"),
    ("guildfb:1", "10:0", "task_jumptip_10", "参加一次军团副本", "Fight in the army group dungeon"),
    ("research:1", "20:0", "task_jumptip_20", "完成一次科技研究", "Finish a research"),
    # One task for each further jump target, so every target of the go button is in use.
    ("world:1", "2:0", None, "在世界地图上侦察一次", "Scout once on the world map"),
    ("supply:1", "8:0", "task_jumptip_7", "挑战一次补给线", "Attack the supply line once"),
    ("guildstore:1", "11:0", "task_jumptip_10", "在军团商店兑换一次", "Buy once in the army group store"),
    ("guildtech:1", "12:0", "task_jumptip_10", "捐献一次军团科技", "Donate to army group technology once"),
    ("builder:1", "13:0", None, "查看建造队列", "Look at the builder list"),
    ("recharge:1", "14:0", None, "完成一次充值", "Recharge once", {"exp": 810, "prestige": 25, "crystal": 20000}),
    ("lottery:1", "15:0", None, "进行一次高级抽奖", "Try the senior lucky draw once"),
    ("store:1", "16:0", None, "在商店购买一次", "Buy once in the store"),
    ("study:1", "17:0", "task_jumptip_20", "开始一次科技研究", "Start a research"),
    ("skill:1", "21:0", None, "升级一次指挥官技能", "Raise a commander skill once"),
    ("vip:1", "22:0", None, "查看VIP特权", "Look at the VIP privileges"),
    ("mine:1", "4:14", None, "升级一座铁矿场", "Upgrade an iron mine"),
]

GUIDE_TASKS = [  # type, icon, goto, cond, cn title, en title, reward
    (4, "res/pic/player/level/icon_military_rank_1.png", "3:0", "lv:2", "指挥官等级达到2级", "Reach commander level 2",
     {"exp": 300, "prestige": 10, "medal": 5}),
    (1, "res/pic/upgrade/icon/icon_tank_factory.png", "4:2", "build:2,lv:1", "建造一座坦克工厂", "Build a tank factory",
     {"exp": 200, "prestige": 10, "ferrum": 2000, "oil": 2000}),
]


def gen_tasks():
    rows = {}
    for n in range(1, MAIN_TASKS + 1):
        c, p = main_task_stage(n)
        unit, count = main_task_unit(n)
        rank_icon = 1 + (n - 1) // 4
        rows[n] = task_row(n, 2, f"res/pic/player/level/icon_military_rank_{rank_icon}.png", "1:0",
                           f"char:{c},part:{p}", "pro_1",
                           {"exp": 30 * (n + 2) ** 3, "prestige": 25, "medal": 2 * n, "tank": f"id:{unit},count:{count}"})
        add_text(f"Task_Name_{n}", f"攻克战役{c}-{p}", f"Clear campaign stage {c}-{p}")
        add_text(f"Task_Description_{n}", f"通关战役第{c}章第{p}关，击败守敌", f"Clear stage {p} of campaign chapter {c}")
    tid = MAIN_TASKS
    for b, lv in BUILD_TASKS:
        tid += 1
        rows[tid] = task_row(tid, 1, f"res/pic/upgrade/icon/{BUILDINGS[b - 1]['icon'].rsplit('/', 1)[1]}", f"4:{b}",
                             f"build:{b},lv:{lv}", "pro_2",
                             {"exp": 200 * lv * lv, "prestige": 10 * lv, "ferrum": 2000 * lv, "oil": 2000 * lv})
        bcn, ben = BUILDING_TEXTS[b][0], BUILDING_TEXTS[b][1]
        add_text(f"Task_Name_{tid}", f"{bcn}升到{lv}级", f"Raise the {ben} to level {lv}")
        add_text(f"Task_Description_{tid}", f"将{bcn}升级到{lv}级", f"Upgrade the {ben} to level {lv}")
    for unit, count in PRODUCE_TASKS:
        tid += 1
        rows[tid] = task_row(tid, 1, f"res/pic/tank_factory/{KIND_FOLDER[unit_kind(unit)]}/icon_"
                             f"{KIND_FOLDER[unit_kind(unit)]}_{unit_tier(unit)}.png", "5:0",
                             f"id:{unit},count:{count}", "pro_3",
                             {"exp": 50 * count, "prestige": 20, "lead": 100 * count})
        add_text(f"Task_Name_{tid}", f"生产{count}辆%s", f"Produce {count} %s")
        add_text(f"Task_Description_{tid}", f"在坦克工厂生产{count}辆%s", f"Produce {count} %s in a tank factory")
    for res, amount in RESOURCE_TASKS:
        tid += 1
        rcn = {"ferrum": "铁矿", "oil": "石油", "lead": "铅矿", "titanium": "钛矿", "crystal": "水晶"}[res]
        ren = {"ferrum": "iron ore", "oil": "oil", "lead": "lead", "titanium": "titanium", "crystal": "crystal"}[res]
        rows[tid] = task_row(tid, 3, "res/pic/common/item/icon_item90.png", "6:0", f"{res}:{amount}", "pro_4",
                             {"exp": amount // 10, "prestige": 15, "crystal": amount // 20})
        add_text(f"Task_Name_{tid}", f"采集%d{rcn}", f"Gather %d {ren}")
        add_text(f"Task_Description_{tid}", f"在郊外或世界地图上采集%d{rcn}", f"Gather %d {ren} in the outskirts or on the world map")
    for cond, goto, jumptip, cn, en, *reward in PLAYER_TASKS:
        tid += 1
        rows[tid] = task_row(tid, 4, "res/pic/player/level/icon_military_rank_3.png", goto, cond, "pro_5",
                             reward[0] if reward else {"exp": 1500, "prestige": 50, "medal": 5}, jumptip=jumptip)
        add_text(f"Task_Name_{tid}", cn, en)
        add_text(f"Task_Description_{tid}", f"{cn}，即可领取奖励", f"{en} to claim the reward")
    # The two tasks the novice guide has a new player claim: a commander gift and the first tank factory.
    for ttype, icon, goto, cond, cn, en, reward in GUIDE_TASKS:
        tid += 1
        rows[tid] = task_row(tid, ttype, icon, goto, cond, "pro_5" if ttype == 4 else "pro_2", reward)
        add_text(f"Task_Name_{tid}", cn, en)
        add_text(f"Task_Description_{tid}", f"{cn}，即可领取奖励", f"{en} to claim the reward")
    add_text("pro_1", "进度：%d/1", "Progress: %d/1")
    add_text("pro_2", "当前等级：%d", "Current level: %d")
    add_text("pro_3", "已生产：%d", "Produced: %d")
    add_text("pro_4", "已采集：%d", "Gathered: %d")
    add_text("pro_5", "当前进度：%d", "Progress: %d")
    add_text("task_jumptip_7", "零件工厂尚未建成", "The parts factory is not built yet")
    add_text("task_jumptip_9", "作战中心尚未建成", "The combat centre is not built yet")
    add_text("task_jumptip_10", "指挥中心5级开放军团功能", "Army groups open at command centre level 5")
    add_text("task_jumptip_20", "科技中心尚未建成", "The science centre is not built yet")
    return rows


# Daily tasks (gDailyTask) and the daily chests (gDailyReward), four pages:
# development, battle, army group and VIP.
DAILY_TASKS = [  # page, jump, refusal key, target, reward, icon, cn, en
    (1, "5", "0", "count:10", {"ferrum": 20000, "crystal": 20000}, "res/pic/upgrade/icon/icon_tank_factory.png",
     "生产10辆战车", "Produce 10 units"),
    (1, "13", "0", "count:1", {"oil": 20000, "crystal": 20000}, "res/pic/upgrade/icon/icon_command_center.png",
     "升级一次建筑", "Upgrade a building once"),
    (1, "17", "jumptip_1", "count:1", {"lead": 20000, "crystal": 20000}, "res/pic/upgrade/icon/icon_science_center.png",
     "完成一次科技研究", "Finish a research"),
    (1, "7", "jumptip_2", "count:1", {"titan": 20000, "crystal": 20000}, "res/pic/upgrade/icon/icon_parts_factory.png",
     "强化一次零件", "Strengthen a part once"),
    (2, "2", "jumptip_3", "count:2", {"prestige": 10}, "res/pic/common/item/icon_item90.png",
     "攻击两次世界目标", "Attack two world targets"),
    (2, "1", "0", "count:3", {"exp": 3000, "prestige": 10}, "res/pic/upgrade/icon/icon_combat_center.png",
     "挑战三次战役关卡", "Attack three campaign stages"),
    (2, "9", "jumptip_3", "count:2", {"prestige": 20}, "res/pic/upgrade/icon/icon_combat_center.png",
     "参加两次军事演习", "Take part in two military exercises"),
    (2, "8", "jumptip_2", "count:1", {"exp": 2000, "medal": 5}, "res/pic/upgrade/icon/icon_parts_factory.png",
     "挑战一次补给线", "Attack the supply line once"),
    (3, "10", "jumptip_3", "count:1", {"exp": 2000, "prestige": 10}, "res/pic/upgrade/icon/icon_army_group.png",
     "参加一次军团副本", "Fight in the army group dungeon once"),
    (3, "12", "jumptip_3", "count:1", {"medal": 10}, "res/pic/upgrade/icon/icon_army_group.png",
     "捐献一次军团科技", "Donate to army group technology once"),
    (3, "11", "jumptip_3", "count:1", {"crystal": 30000}, "res/pic/upgrade/icon/icon_army_group.png",
     "在军团商店兑换一次", "Buy once in the army group store"),
    (4, "14", "0", "count:1", {"crystal": 50000}, "res/pic/vip/icon/icon_vip_medal_3.png", "完成一次充值", "Recharge once"),
    (4, "15", "0", "count:1", {"exp": 5000}, "res/pic/common/item/icon_item90.png",
     "进行一次高级抽奖", "Try the senior lucky draw once"),
    (4, "16", "0", "count:1", {"medal": 5}, "res/pic/common/item/icon_item42.png",
     "在商店购买一次", "Buy once in the store"),
    (4, "22", "0", "count:1", {"prestige": 30}, "res/pic/vip/icon/icon_vip_medal_3.png", "查看VIP特权", "Look at the VIP privileges"),
]
DAILY_CHESTS = {1: ("count:4", {"crystal": 200000}, "0:1", "完成4个发展任务可开启", "Finish 4 development tasks to open"),
                2: ("count:5", {"exp": 30000}, "58:1", "完成5个战斗任务可开启", "Finish 5 battle tasks to open"),
                3: ("count:4", {"guildcap": 20}, "62:1", "完成4个军团任务可开启", "Finish 4 army group tasks to open"),
                4: ("count:3", {}, "60:1", "完成3个VIP任务可开启", "Finish 3 VIP tasks to open")}
DAILY_REWARD_KEYS = ("exp", "prestige", "medal", "ferrum", "oil", "lead", "titan", "crystal")


def daily_reward(reward, item):
    """A task's or a chest's reward with every field its reader takes, army group contribution included."""
    full = {"exp": reward.get("exp", 0), "guildcap": reward.get("guildcap", 0)}
    full.update({k: reward.get(k, 0) for k in DAILY_REWARD_KEYS if k != "exp"})
    full["item"] = item
    return full


def gen_daily_tasks():
    rows = {}
    for tid, (page, goto, tip, cond, reward, icon, cn, en) in enumerate(DAILY_TASKS, 1):
        name = f"Task_Name_{575 + tid}"
        rows[tid] = {"name": name, "desc": name, "id": tid, "type": page, "iconzoom": 0.8, "icon": icon,
                     "gotothere": goto, "jumptip": tip, "cond": cond, "reward": daily_reward(reward, "0:1")}
        add_text(name, cn, en)
    add_text("jumptip_1", "科技中心尚未建成", "The science centre is not built yet")
    add_text("jumptip_2", "零件工厂尚未建成", "The parts factory is not built yet")
    add_text("jumptip_3", "该功能尚未开放", "This feature is not open yet")
    return rows


def gen_daily_rewards():
    rows = {}
    for page, (cond, reward, item, cn, en) in DAILY_CHESTS.items():
        rows[page] = {"id": page, "type": page, "cond": cond, "desc": f"taskdes_{page}",
                      "reward": daily_reward(reward, item)}
        add_text(f"taskdes_{page}", cn, en)
    return rows


FIXED_TASKS = {1: ("res/pic/player/level/icon_military_rank_1.png", "char:1,part:3", 810, 2, "id:1,count:5"),
               2: ("res/pic/player/level/icon_military_rank_1.png", "char:1,part:6", 1920, 4, "id:2,count:5"),
               3: ("res/pic/player/level/icon_military_rank_1.png", "char:1,part:10", 3750, 6, "id:3,count:5"),
               4: ("res/pic/player/level/icon_military_rank_1.png", "char:1,part:16", 6480, 8, "id:4,count:5"),
               5: ("res/pic/player/level/icon_military_rank_2.png", "char:2,part:4", 10290, 10, "id:1,count:10")}

# ---------------------------------------------------------------------------
# Building texts

BUILDING_TEXTS = {  # id: (cn name, en name, cn description, en description)
    1: ("指挥中心", "Command Centre", "基地的核心，等级决定其他建筑的等级上限。每小时产出%s资源，资源储量上限%s",
        "The heart of the base; no building rises above it. Output %s an hour, storage %s"),
    2: ("坦克工厂", "Tank Factory", "生产各类战车的工厂，等级越高生产越快", "Makes combat units; a higher level makes them faster"),
    3: ("二号坦克工厂", "Second Tank Factory", "第二座坦克工厂，可同时生产更多部队", "A second tank factory for more production"),
    4: ("军团大楼", "Army Group HQ", "加入或创建军团，与战友并肩作战", "Join or found an army group and fight together"),
    5: ("科技中心", "Science Centre", "研究各项科技，全面提升基地与部队", "Researches technologies that improve base and troops"),
    6: ("仓库", "Warehouse", "保护资源不被掠夺，可保护%s资源", "Keeps resources from raiders; protects %s"),
    7: ("二号仓库", "Second Warehouse", "第二座仓库，可保护%s资源", "A second warehouse; protects %s"),
    8: ("装置工坊", "Device Workshop", "用水晶和荣誉勋章制造各种装置", "Makes devices from crystal and honour medals"),
    9: ("军事学院", "Military Academy", "招募与培养将领", "Recruits and trains generals"),
    10: ("水晶工厂", "Crystal Factory", "生产水晶。每小时产出%s水晶，储量上限%s", "Makes crystal. Output %s an hour, storage %s"),
    11: ("改装车间", "Refit Workshop", "将已有部队改装为更强的战车", "Refits units into stronger ones"),
    12: ("零件工厂", "Parts Factory", "装配、强化与改装部队零件", "Fits, strengthens and refits unit parts"),
    13: ("作战中心", "Combat Centre", "参加军事演习与各类挑战", "Military exercises and challenges"),
    14: ("铁矿场", "Iron Mine", "开采铁矿。每小时产出%s铁矿，储量上限%s", "Mines iron ore. Output %s an hour, storage %s"),
    15: ("油井", "Oil Well", "开采石油。每小时产出%s石油，储量上限%s", "Pumps oil. Output %s an hour, storage %s"),
    16: ("铅矿场", "Lead Mine", "开采铅矿。每小时产出%s铅矿，储量上限%s", "Mines lead. Output %s an hour, storage %s"),
    17: ("钛矿场", "Titanium Mine", "开采钛矿。每小时产出%s钛矿，储量上限%s", "Mines titanium. Output %s an hour, storage %s"),
    18: ("坦克地库", "Tank Basement", "陈列指挥官收藏的王牌战车", "Shows the commander's collection of ace units"),
}


def gen_buildings():
    rows = {}
    for b in BUILDINGS:
        bid = b["id"]
        rows[bid] = b
        cn, en, dcn, den = BUILDING_TEXTS[bid]
        add_text(f"Building_Name_{bid}", cn, en)
        add_text(f"Building_Description_{bid}", dcn, den)
        if b["unlockdes"] != "0":
            add_text(b["unlockdes"], f"指挥中心达到%d级后开放{cn}", f"The {en} opens at command centre level %d")
    return rows


# ---------------------------------------------------------------------------
# Strongpoints (gStrongpoint)

STRONGPOINT_KINDS = [1, 2, 3, 3, 4, 4, 5, 5, 5]
STRONGPOINT_KIND = {  # type: (picture, occupy)
    1: ("res/pic/pve/chapter/icon_chapter_5.png", 0.5), 2: ("res/pic/pve/chapter/icon_chapter_4.png", 0.4),
    3: ("res/pic/pve/chapter/icon_chapter_3.png", 0.34), 4: ("res/pic/pve/chapter/icon_chapter_2.png", 0.26),
    5: ("res/pic/pve/chapter/icon_chapter_1.png", 0.18)}
COORDINATES = """
569,442 588,171 478,295 353,472 368,106 294,260 129,397 92,256 118,95
639,406 654,243 559,71 424,436 450,256 236,468 236,321 119,183 334,111
654,316 558,154 532,474 399,255 254,124 246,507 342,392 130,353 101,205
667,212 648,412 438,308 427,132 153,117 260,485 466,459 229,252 117,395
598,494 670,275 429,338 583,101 144,128 268,496 359,145 202,276 120,408
589,458 450,270 677,269 365,419 623,118 177,458 194,313 170,140 372,96
633,465 466,327 386,487 679,218 334,212 194,391 143,236 467,95 194,79
638,358 443,298 418,507 539,142 236,354 183,502 131,234 363,177 194,79
655,425 697,220 455,314 533,122 145,98 368,510 337,189 97,290 190,416
661,374 676,204 422,467 493,95 227,113 141,492 393,255 120,266 248,378
590,380 603,218 418,507 416,284 300,393 114,459 216,259 500,90 300,142
645,316 397,267 664,127 475,442 473,89 270,482 191,373 126,243 238,96
689,276 546,388 372,317 569,86 349,469 114,459 176,295 438,177 221,149
587,372 657,185 393,285 464,146 392,434 240,509 183,372 170,207 280,116
637,209 536,375 365,270 439,123 458,497 303,417 112,471 171,289 231,136
665,153 527,313 612,451 385,485 442,68 184,437 176,293 132,112 351,217
680,284 627,134 568,460 429,241 205,128 360,402 415,94 147,292 170,492
651,272 620,470 422,467 403,309 341,130 158,493 556,65 142,192 191,342
637,159 683,345 573,477 360,505 355,127 467,299 132,468 249,330 120,202
509,276 654,122 654,407 451,436 461,65 220,457 266,324 102,194 298,174
"""


def gen_strongpoints():
    rows = {}
    lines = [l.split() for l in COORDINATES.strip().splitlines()]
    assert len(lines) == 20 and all(len(l) == 9 for l in lines)
    for t, line in enumerate(lines, 1):
        assert len(set(line)) == 9, t
        for pos, xy in enumerate(line, 1):
            sid = 9 * (t - 1) + pos
            kind = STRONGPOINT_KINDS[pos - 1]
            x, y = (int(v) for v in xy.split(","))
            pic, occupy = STRONGPOINT_KIND[kind]
            rows[sid] = {"id": sid, "terrid": t, "type": kind, "coordinate": {"x": x, "y": y},
                         "name": f"pointname_{kind}", "pic": pic, "occupy": occupy}
    names = [("指挥要塞", "Command Fortress"), ("前线堡垒", "Frontline Bastion"), ("炮兵阵地", "Artillery Position"),
             ("补给站", "Supply Depot"), ("前哨站", "Outpost")]
    for kind, (cn, en) in enumerate(names, 1):
        add_text(f"pointname_{kind}", cn, en)
    return rows


# ---------------------------------------------------------------------------
# Territories (gTerritory) and territory buffs (gGuildwarbuffshop)

TERRITORIES = {  # id: (adjoinNO, type, t_map)
    1: ("3,4,9", 1, 2), 2: ("5,6,12", 1, 3), 3: ("1,14,15", 2, 2), 4: ("1,9,16,20", 2, 2),
    5: ("2,18,19", 2, 4), 6: ("2,12,16,20", 2, 3), 7: ("13,14", 3, 1), 8: ("13,15", 3, 1),
    9: ("1,4,16", 3, 2), 10: ("17,18", 3, 4), 11: ("17,19", 3, 1), 12: ("2,6,20", 3, 3),
    13: ("7,8,14,15", 4, 1), 14: ("3,7,13,15", 4, 1), 15: ("3,8,13,14", 4, 1), 16: ("4,6,9,20", 4, 3),
    17: ("10,11,18,19", 4, 2), 18: ("5,10,17,19", 4, 4), 19: ("5,11,17,18", 4, 4), 20: ("4,6,12,16", 4, 3),
}
TERRITORY_TIERS = {1: (30, 1, 147), 2: (20, 0.8, 147), 3: (10, 0.5, 90), 4: (5, 0.3, 48)}
TERRITORY_NAMES = [
    ("钢铁要塞", "Iron Citadel"), ("赤焰高地", "Crimson Heights"), ("北风平原", "Northwind Plain"),
    ("黑石峡谷", "Blackrock Canyon"), ("烈日荒原", "Sunscorch Waste"), ("雷鸣山口", "Thunder Pass"),
    ("冰霜湖畔", "Frostlake Shore"), ("迷雾沼泽", "Mistfen Marsh"), ("铁砧丘陵", "Anvil Hills"),
    ("落日沙丘", "Sunset Dunes"), ("苍狼森林", "Greywolf Forest"), ("熔岩谷地", "Lava Vale"),
    ("白桦林地", "Birchwood"), ("碎石海岸", "Shingle Coast"), ("鹰巢高原", "Eyrie Plateau"),
    ("焦土平原", "Scorched Plain"), ("寒铁矿区", "Coldiron Mines"), ("孤星荒漠", "Lonestar Desert"),
    ("暴风海湾", "Stormbay"), ("废墟之城", "City of Ruins"),
]
GUILDWAR_BUFFS = {  # id: (icon, name cn, en, des cn, en)
    1: ("icon_gain_attack", "攻击强化", "Attack Boost", "驻守本领地的部队攻击提高", "Troops holding this territory attack harder"),
    2: ("icon_gain_life", "生命强化", "Armour Boost", "驻守本领地的部队生命提高", "Troops holding this territory have more life"),
    3: ("icon_gain_occupy", "占领加速", "Occupation Boost", "本领地的占领速度提高", "This territory is occupied faster"),
}


def gen_territories():
    rows = {}
    for tid, (adjoin, tier, t_map) in TERRITORIES.items():
        gold, pro, upkeep = TERRITORY_TIERS[tier]
        rows[tid] = {"id": tid, "adjoinNO": adjoin, "name": f"territoryname_{tid}", "type": tier,
                     "rewardgold": gold, "rewardpro": pro, "upkeepcost": upkeep,
                     "earapic": f"res/pic/operation_center/territories_war/panel/panel_territories_{tid:02d}.jpg",
                     "t_map": f"res/pic/operation_center/territories_war/panel/panel_territories_smallmap_{t_map}.jpg"}
        cn, en = TERRITORY_NAMES[tid - 1]
        add_text(f"territoryname_{tid}", cn, en)
    for tid, row in rows.items():  # the adjacency is symmetric
        for other in row["adjoinNO"].split(","):
            assert str(tid) in rows[int(other)]["adjoinNO"].split(","), (tid, other)
    return rows


def gen_guildwar_buffs():
    rows = {}
    for bid, (icon, cn, en, dcn, den) in GUILDWAR_BUFFS.items():
        rows[bid] = {"id": bid, "name": f"buffname_{bid}", "des": f"buffdes_{bid}",
                     "icon": f"res/pic/operation_center/territories_war/icon/{icon}.png"}
        add_text(f"buffname_{bid}", cn, en)
        add_text(f"buffdes_{bid}", dcn, den)
    return rows


# ---------------------------------------------------------------------------
# Campaign stages (pve_mission)

CHAPTERS, STAGES = 21, 16
FIXED_STAGES = {  # stage of chapter 1: (exp, coeRewards, troops, maintank)
    1: (3, "0", "1:1:5", 1), 2: (3, "id:42_coe:0.2", "1:2:4,1:2:5,1:2:6", 1),
    3: (3, "id:42_coe:0.2", "1:3:4,2:3:5,1:3:6", 2), 4: (3, "id:42_coe:0.2", "1:4:2,1:4:4,1:4:5,1:4:6", 1),
    5: (20, "id:42_coe:0.2", "1:5:2,1:5:4,3:5:5,1:5:6", 3),
    6: (20, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,3:5:4,3:5:5,3:5:6", 3),
    7: (20, "id:42_coe:0.2", "1:4:1,1:4:2,1:4:3,3:4:4,2:4:5,3:4:6", 2),
    8: (20, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,2:5:4,5:3:5,2:5:6", 5),
    9: (68, "id:42_coe:0.2", "5:3:1,5:3:2,1:3:3,2:3:4,5:3:5,2:5:6", 5),
    10: (68, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,2:5:4,1:5:5,2:5:6", 1),
    11: (68, "id:42_coe:0.2", "2:6:1,1:6:2,2:6:3,3:6:4,2:6:5,3:6:6", 2),
    12: (68, "id:42_coe:0.2", "5:4:1,5:4:2,5:4:3,3:7:4,5:4:5,3:7:6", 5),
    13: (160, "id:42_coe:0.2", "1:6:1,2:6:2,1:6:3,3:6:4,1:6:5,3:6:6", 1),
}
# Second chance drop by chapter: the small resource packs early, the large ones later.
CHANCE_ITEMS = [45, 47, 49, 51, 53, 46, 48, 50, 52, 54]


def stage_exp(c, s):
    if c == 1:
        return 160 if s < 16 else 320
    base = round(200 * 1.3 ** (c - 1))
    return base * 2 if s == 16 else round(base * (1 + 0.05 * (s - 1)))


def stage_troops(c, s):
    """Enemy formation: units of the chapter's tier, more slots and units as the stages go on;
    the last stage of a chapter has a unit of the next tier in slot 5."""
    tier = min(7, 1 + (c - 1) // 3)
    slots = 6 if s >= 12 else (5 if s >= 8 else 4)
    order = [5, 4, 6, 2, 1, 3]  # slot 5 is always held: its unit marks the stage
    count = 2 + 4 * (c - 1) + (s - 1) // 3
    troops = []
    for slot in sorted(order[:slots]):
        kind = (slot + s + c) % 4 + 1
        unit = 4 * (tier - 1) + kind
        n = count
        if s == 16 and slot == 5:
            unit = 4 * min(6, tier) + kind  # a unit of the next tier leads the last stage
            n = max(1, count // 2)
        troops.append((unit, n, slot))
    return troops


def gen_stages():
    rows = {}
    for c in range(1, CHAPTERS + 1):
        for s in range(1, STAGES + 1):
            key = f"{c}_{s}"
            prestige = 5 if c == 1 else 5 + 2 * (c - 1)
            if c == 1 and s in FIXED_STAGES:
                exp, coe, troops, main = FIXED_STAGES[s]
            else:
                exp = stage_exp(c, s)
                if c == 1:
                    coe = "id:42_coe:0.2"
                else:
                    second = CHANCE_ITEMS[(c - 2) % 5 + (0 if c < 7 else 5)]
                    coe = f"id:42_coe:0.2,id:{second}_coe:0.1"
                tr = stage_troops(c, s)
                troops = ",".join(f"{u}:{n}:{slot}" for u, n, slot in tr)
                main = next(u for u, n, slot in tr if slot == 5)
                if s == 16:
                    prestige *= 2
            rows[key] = {"charId": c, "missionId": s,
                         "rewards": [{"name": "exp", "num": exp}, {"name": "prestige", "num": prestige}],
                         "coeRewards": coe, "troops": troops, "maintank": main}
    return rows


# ---------------------------------------------------------------------------
# Army-group dungeon and technologies

FB_CHAPTERS = [("荒原", "Wasteland"), ("雪原", "Snowfield"), ("沙漠", "Desert"), ("丛林", "Jungle"), ("要塞", "Fortress")]
FB_STAGES = [("前哨", "Outpost"), ("防线", "Defence Line"), ("炮台", "Battery"), ("阵地", "Stronghold"),
             ("指挥部", "Headquarters")]
FB_FOLDERS = {1: "tank", 2: "hunter", 3: "destory", 4: "rocket"}


def fb_path(stage, c):
    folder = FB_FOLDERS[stage]
    return f"res/pic/mainmap/map_tank/{folder}/icon_{folder}_{c}"


def gen_guild_fb():
    fb, box = {}, {}
    for c in range(1, 6):
        for s in range(1, 6):
            key = f"{c}_{s}"
            fid = 5 * (c - 1) + s
            icon = ";".join(fb_path(p, c) for p in (4, 3, 1, 4, 2)) if s == 5 else fb_path(s, c)
            fb[key] = {"id": fid, "fbname": f"guildfbname_{fid}", "icon": icon, "expguild": fid}
            senior = s == 5
            box[key] = {"id": fid, "boxname": f"boxname_{fid}",
                        "icon1": "res/pic/common/item/icon_item87.png" if senior else "res/pic/common/item/icon_item86.png",
                        "icon2": "res/pic/common/item/icon_item89.png" if senior else "res/pic/common/item/icon_item88.png"}
            ccn, cen = FB_CHAPTERS[c - 1]
            scn, sen = FB_STAGES[s - 1]
            add_text(f"guildfbname_{fid}", f"{ccn}{scn}", f"{cen} {sen}")
            add_text(f"boxname_{fid}", f"{ccn}{scn}{'高级宝箱' if senior else '宝箱'}",
                     f"{cen} {sen} {'Senior Chest' if senior else 'Chest'}")
    return fb, box


TECH_ICONS = {12: "res/pic/player/skill/icon_skill_accurate.png", 13: "res/pic/player/skill/icon_skill_avoid.png",
              14: "res/pic/player/skill/icon_skill_critical.png", 15: "res/pic/player/skill/icon_skill_armor.png",
              16: "res/pic/common/item/icon_item31.png",
              17: "pic/army_group/army_technology/icon_alliance_tech_22.png"}
TECHS = [
    ("军团建设", "Army Group Building", "提升军团等级上限与成员人数", "Raises the army group's level cap and member count"),
    ("资源互助", "Resource Aid", "军团成员之间资源援助的上限提高", "Raises the resources members may send each other"),
    ("铁矿增产", "Iron Output", "提升军团成员的铁矿产量", "Raises the members' iron ore output"),
    ("石油增产", "Oil Output", "提升军团成员的石油产量", "Raises the members' oil output"),
    ("铅矿增产", "Lead Output", "提升军团成员的铅矿产量", "Raises the members' lead output"),
    ("钛矿增产", "Titanium Output", "提升军团成员的钛矿产量", "Raises the members' titanium output"),
    ("水晶增产", "Crystal Output", "提升军团成员的水晶产量", "Raises the members' crystal output"),
    ("建造加速", "Faster Building", "缩短军团成员的建造时间", "Shortens the members' building times"),
    ("科研加速", "Faster Research", "缩短军团成员的研究时间", "Shortens the members' research times"),
    ("生产加速", "Faster Production", "缩短军团成员的部队生产时间", "Shortens the members' unit production"),
    ("急行军", "Forced March", "提升军团成员的行军速度", "Raises the members' march speed"),
    ("精准打击", "Precision Strike", "提升军团成员部队的命中", "Raises the hit chance of the members' units"),
    ("灵活规避", "Evasion", "提升军团成员部队的闪避", "Raises the dodge chance of the members' units"),
    ("致命一击", "Deadly Blow", "提升军团成员部队的暴击", "Raises the critical-hit chance of the members' units"),
    ("重型装甲", "Heavy Armour", "提升军团成员部队的装甲", "Raises the armour of the members' units"),
    ("战争动员", "War Mobilisation", "提升军团成员的出征部队数量", "Raises the members' march size"),
    ("军团荣耀", "Army Group Glory", "提升军团成员全部队的攻击与生命", "Raises attack and hit points of all the members' units"),
]


def gen_guild_tech():
    rows = {}
    for tid in range(1, 18):
        icon = TECH_ICONS.get(tid, f"res/pic/army_group/army_technology/icon_alliance_tech_{tid}.png")
        rows[tid] = {"id": tid, "name": f"guildtech_name_{tid}", "icon": icon, "des": f"guildtech_des_{tid}",
                     "type": 1 if tid == 17 else 0, "unlocklv": 1 if tid <= 2 else 2 * (tid - 2)}
        cn, en, dcn, den = TECHS[tid - 1]
        add_text(f"guildtech_name_{tid}", cn, en)
        add_text(f"guildtech_des_{tid}", dcn, den)
    return rows


# The army-group store: key "templateId_tab" (0 props, 1 gems); one row
# (order, type, count, excount, contr, unlocklv) each, in stored order.
GUILD_STORE = [
    ("17_0", 1, 1, 1, 5, 200, 1), ("19_0", 2, 1, 1, 5, 200, 1), ("40_0", 3, 1, 1, 2, 150, 2),
    ("44_0", 4, 1, 1, 3, 100, 2), ("43_0", 5, 1, 1, 1, 200, 4), ("55_0", 6, 2, 1, 1, 200, 6),
    ("16_0", 7, 1, 1, 1, 600, 8), ("240_0", 8, 2, 10, 1, 300, 10), ("26_0", 9, 1, 1, 1, 500, 12),
    ("239_0", 10, 2, 2, 1, 400, 14), ("27_0", 11, 1, 1, 1, 500, 16), ("238_0", 12, 2, 1, 1, 500, 18),
    ("33_0", 13, 1, 1, 1, 350, 20), ("241_0", 14, 2, 1000, 1, 800, 22), ("15_0", 15, 1, 1, 1, 600, 24),
    ("102_0", 16, 2, 1, 1, 2000, 26), ("1_0", 17, 1, 1, 1, 1000, 28), ("242_0", 18, 2, 1, 1, 2000, 30),
    ("12_1", 19, 1, 1, 5, 400, 1), ("13_1", 20, 1, 1, 5, 400, 1), ("14_1", 21, 1, 1, 5, 400, 1),
    ("15_1", 22, 1, 1, 5, 400, 1), ("16_1", 23, 1, 1, 5, 400, 1), ("18_1", 24, 1, 1, 5, 500, 1),
    ("41_1", 25, 1, 1, 5, 500, 1), ("44_1", 26, 1, 1, 5, 80, 1), ("34_1", 27, 1, 1, 5, 1000, 1),
    ("25_1", 28, 3, 2, 5, 800, 1), ("26_1", 29, 3, 2, 5, 800, 1), ("27_1", 30, 3, 2, 5, 800, 1),
    ("28_1", 31, 3, 2, 5, 800, 1), ("66_0", 32, 1, 1, 1, 200, 4), ("66_1", 33, 1, 1, 5, 200, 1),
]


def gen_guild_store():
    return {key: {"order": order, "type": kind, "count": count, "excount": excount, "contr": contr,
                  "unlocklv": unlocklv}
            for key, order, kind, count, excount, contr, unlocklv in GUILD_STORE}


# ---------------------------------------------------------------------------
# Texts that the tables' rules and cards use beside the rows' own keys.

def shared_texts():
    for kind, (cn, en) in KIND_NAME.items():
        key = {1: "tank", 2: "destroyer", 3: "autogun", 4: "rocket"}[kind]
        add_text(key, cn, en, shared=True)
    for kind, (cn, en) in {1: ("直射攻击", "Direct fire"), 2: ("穿甲攻击", "Armour piercing"), 3: ("曲射攻击", "Indirect fire"),
                           4: ("范围攻击", "Area fire")}.items():
        add_text(f"attacktype_{kind}", cn, en, shared=True)
    add_text("troops_name_count", "%s×%d", "%s x%d", shared=True)
    add_text("task_finish", "已完成", "Finished", shared=True)
    add_text("vip_max", "已达到最高VIP等级", "Highest VIP level reached", shared=True)
    add_text("vip_info", "再获得%d VIP经验即可升级到%s", "%d more VIP experience to reach %s", shared=True)
    add_text("vip", "VIP", "VIP", shared=True)
    add_text("not_troops", "不限", "No limit", shared=True)
    add_text("get_shengwang_everyday", "每日可获得%d声望", "%d prestige a day", shared=True)
    for key, cn, en in (("hit", "命中", "Hit"), ("dodge", "闪避", "Dodge"), ("crit", "暴击", "Critical"),
                        ("armor", "装甲", "Armour"), ("aca_pierce", "穿透", "Piercing"), ("aca_def", "防护", "Protection"),
                        ("nationality", "国籍：%s", "Nationality: %s"), ("army_group_lv", "Lv.%d", "Lv.%d"),
                        ("LV", "Lv.%d", "Lv.%d")):
        add_text(key, cn, en, shared=True)
    for attr, cn, en in (("atk", "攻击", "Attack"), ("hp", "生命", "Hit points"), ("def", "防护", "Protection"),
                         ("pierce", "穿透", "Piercing")):
        add_text(f"{attr}_add", f"{cn}+%s%%", f"{en} +%s%%", shared=True)
    for que, (cn, en) in {1: ("绿色", "Green"), 2: ("蓝色", "Blue"), 3: ("紫色", "Purple"), 4: ("橙色", "Orange")}.items():
        add_text(f"part_quality_{que}", cn, en, shared=True)
    add_text("accessories", "零件", "Part", shared=True)
    add_text("part_type_5", "碎片", "Fragment", shared=True)
    add_text("part_type_6", "材料", "Material", shared=True)
    add_text("rank_name_things", "搜索值达到%d即可上榜", "Reach %d search points to enter the ranking", shared=True)
    add_text("unlock_info", "军团%d级解锁", "Unlocks at army group level %d", shared=True)
    add_text("army_group_exp_info", "军团经验+%d", "Army group experience +%d", shared=True)
    add_text("army_group_log_6", "军团科技%s提升到%d级", "Technology %s reached level %d", shared=True)
    add_text("army_group_log_8", "%s击败了%s，军团经验+%d，开启了%s", "%s defeated %s: army group experience +%d, %s opened",
             shared=True)
    for kind, (cn, en) in enumerate((("一级据点", "Grade 1"), ("二级据点", "Grade 2"), ("三级据点", "Grade 3"),
                                     ("四级据点", "Grade 4"), ("五级据点", "Grade 5")), 1):
        add_text(f"occupy_type_{kind}", cn, en, shared=True)
    add_text("earawar_22", "占领值：%s%%", "Occupation: %s%%", shared=True)


# ---------------------------------------------------------------------------
# Campaign buffs (pve_buf): three levels a kind, id = (kind - 1) x 3 + level.
# Their texts were written with lang_add.py and are kept as they are.

PVE_BUF_ICONS = [
    "res/pic/common/item/icon_item99.png",
    "res/pic/common/icon/tank/btn_tank_attribute_1.png",
    "res/pic/common/icon/tank/btn_tank_attribute_6.png",
    "res/pic/player/skill/icon_skill_accurate.png",
    "res/pic/player/skill/icon_skill_avoid.png",
    "res/pic/player/skill/icon_skill_critical.png",
    "res/pic/player/skill/icon_skill_armor.png",
]


def gen_pve_buf():
    rows = {}
    for bid in range(1, 22):
        kind = (bid - 1) // 3 + 1
        # The opening conditions of kinds 2 and 3 are each other's.
        opened = bid + 3 if 4 <= bid <= 6 else bid - 3 if 7 <= bid <= 9 else bid
        rows[bid] = {"id": bid, "icon": PVE_BUF_ICONS[kind - 1], "name": f"PVEbuff__Name_{kind}",
                     "desc": f"PVEbuff__Description_{bid}", "gotdes": f"PVEbuff__Got_{bid}",
                     "open": f"PVEbuff__Open_{opened}"}
    return rows


# ---------------------------------------------------------------------------
# Campaign chapters (pve_reward): the star chests, badge and name of each chapter.

PVE_CHESTS = {  # chapter: (item-43 count of chest 1, of chest 2, buff of chest 3)
    1: (1, 2, 1), 2: (1, 2, 7), 3: (1, 2, 4), 4: (2, 3, 10), 5: (2, 3, 13), 6: (2, 3, 16), 7: (3, 4, 19),
    8: (3, 5, 2), 9: (3, 4, 8), 10: (4, 5, 5), 11: (4, 5, 11), 12: (4, 5, 14), 13: (5, 6, 17), 14: (5, 6, 20),
    15: (5, 6, 3), 16: (6, 7, 9), 17: (6, 7, 6), 18: (6, 7, 12), 19: (7, 8, 15), 20: (7, 8, 18), 21: (7, 8, 21)}
CHAPTER_NAMES = [
    ("边境哨站", "Border Outpost"), ("焦土村庄", "Scorched Village"), ("断桥渡口", "Broken Bridge"),
    ("废弃工厂", "Abandoned Works"), ("泥泞河谷", "Mud Valley"), ("铁路枢纽", "Rail Junction"),
    ("油田防线", "Oilfield Line"), ("荒原机场", "Wasteland Airfield"), ("钢铁山口", "Steel Pass"),
    ("雷区平原", "Minefield Plain"), ("炮兵高地", "Artillery Heights"), ("港口废墟", "Harbour Ruins"),
    ("雪原要塞", "Snowfield Fort"), ("黑森林", "Black Forest"), ("沙漠绿洲", "Desert Oasis"),
    ("燃烧城市", "Burning City"), ("地下工事", "Underground Works"), ("装甲走廊", "Armour Corridor"),
    ("最后防线", "Last Line"), ("敌军指挥部", "Enemy Headquarters"), ("胜利之门", "Gate of Victory")]


def gen_pve_reward():
    rows = {}
    for c in range(1, 22):
        first, second, buff = PVE_CHESTS[c]
        rows[c] = {"id": c, "reward1": f"id:43,count:{first}", "reward2": f"id:43,count:{second}",
                   "reward3": f"pvebuff:{buff}", "get1": "star:16", "get2": "star:32", "get3": "star:48",
                   "smallpic": f"res/pic/player/level/icon_military_rank_{min(c, 20)}.png",
                   "charname": f"charname_{c}"}
        cn, en = CHAPTER_NAMES[c - 1]
        add_text(f"charname_{c}", cn, en)
    return rows


# ---------------------------------------------------------------------------
# Outskirts plots (block): plot id to its button on the outskirts map.

BLOCK_BUTTONS = [3, 10, 5, 11, 6, 4, 2, 13, 14, 17, 25, 21, 8, 9, 16, 22, 30, 31, 28, 27, 29, 20, 24, 32, 26,
                 23, 15, 7, 12, 19, 18, 33, 34, 36, 35]


def gen_blocks():
    assert sorted(BLOCK_BUTTONS) == list(range(2, 37))
    return {pid: {"id": pid, "position": f"Button_{b}"} for pid, b in enumerate(BLOCK_BUTTONS, 1)}


# ---------------------------------------------------------------------------
# Outskirts economy: the first construction of a resource building (build) and
# the output of the producing buildings by level (dataResourse).

OUTSKIRTS_BUILDINGS = (14, 15, 16, 17)


def gen_build():
    return {bid: {"type": bid, "ferrum": 1, "oil": 1, "lead": 1, "time": 1} for bid in OUTSKIRTS_BUILDINGS}


# ---------------------------------------------------------------------------
# Device recipes (gItemcreat), as the game fixes the whole table: the plain
# boosts and the march speed-up from VIP 0, their senior forms from VIP 2.

ITEMCREAT_PLAIN = (2, 4, 6, 8, 10, 21)
ITEMCREAT_SENIOR = (3, 5, 7, 9, 11, 22)


def gen_itemcreat():
    rows = {}
    for iid in sorted(ITEMCREAT_PLAIN + ITEMCREAT_SENIOR):
        if iid in ITEMCREAT_SENIOR:
            rows[iid] = {"id": iid, "time": 86400, "crystal": 1000000, "medal": 5, "unlockvip": 2}
        else:
            rows[iid] = {"id": iid, "time": 28800, "crystal": 100000, "medal": 1, "unlockvip": 0}
    return rows


# Levels 0 to 18 as the game fixes them: building id -> output, in the
# column order 1, 10, 14, 15, 16, 17.
RESOURSE_IDS = (1, 10, 14, 15, 16, 17)
FIXED_RESOURSE = [
    (0, 0, 0, 0, 0, 0), (300, 60, 240, 180, 120, 60), (600, 220, 860, 650, 430, 220),
    (900, 450, 1810, 1360, 910, 450), (1200, 770, 3080, 2310, 1540, 770), (1500, 1160, 4640, 3480, 2320, 1160),
    (1800, 1620, 6490, 4870, 3250, 1620), (2100, 2150, 8610, 6460, 4310, 2150),
    (2400, 2750, 11010, 8260, 5510, 2750), (2700, 3420, 13680, 10260, 6840, 3420),
    (3000, 4150, 16600, 12450, 8300, 4150), (3300, 4950, 19790, 14840, 9900, 4950),
    (3600, 5810, 23220, 17420, 11610, 5810), (3900, 6730, 26910, 20180, 13460, 6730),
    (4200, 7710, 30840, 23130, 15420, 7710), (4500, 8750, 35010, 26260, 17510, 8750),
    (4800, 9860, 39430, 29570, 19720, 9860), (5100, 11020, 44080, 33060, 22040, 11020),
    (5400, 12240, 48970, 36730, 24490, 12240),
]
# The fixed rows follow base x level^1.84 to the nearest ten (the iron mine's
# base 240, the oil well's 180, the lead mine's 120, the titanium mine's and
# the crystal factory's 60); the higher levels keep to that curve.
RESOURSE_BASE = {10: 60, 14: 240, 15: 180, 16: 120, 17: 60}
RESOURSE_POWER = 1.84


def resourse_output(bid, lv):
    if bid == 1:
        return 300 * lv
    return int(round(RESOURSE_BASE[bid] * lv ** RESOURSE_POWER / 10.0)) * 10


def gen_data_resourse(consumption):
    """Levels 0 to the highest level of the producing buildings' cost rows."""
    top = max(int(k.split("_")[1]) for k in consumption if int(k.split("_")[0]) in RESOURSE_IDS)
    rows = {}
    for lv in range(0, top + 1):
        if lv < len(FIXED_RESOURSE):
            values = FIXED_RESOURSE[lv]
        else:
            values = tuple(resourse_output(bid, lv) for bid in RESOURSE_IDS)
        rows[lv] = {str(bid): v for bid, v in zip(RESOURSE_IDS, values)}
    return rows


# ---------------------------------------------------------------------------
# The science centre's technologies (ScienceStudyCfg), as the game fixes the
# whole table: icon, unlock level (the id), time factor and the cost factors
# of crystal, ferrum, oil, lead and titanium (0: not needed).

RESEARCH_ICON_DIR = "res/pic/research_center/technology/"
RESEARCH_RESOURCES = ("crystal", "ferrum", "oil", "lead", "titanium")
# id: (icon, time, costs, cn name, en name, cn description, en description)
RESEARCH = {
    1: ("icon_copper_up", 1, (2, 0, 4, 4, 0), "铅矿开采", "Lead mining",
        "提升铅矿的产量", "Raises the output of lead"),
    2: ("icon_tank_blood_up", 1, (1, 3, 1, 0, 0), "坦克装甲", "Tank armour",
        "提升坦克的生命", "Raises the hit points of tanks"),
    3: ("icon_tank_attack_up", 2, (2, 0, 0, 2.5, 4), "坦克火力", "Tank firepower",
        "提升坦克的攻击", "Raises the attack of tanks"),
    4: ("icon_oil_up", 1, (2, 4, 0, 0, 0), "石油开采", "Oil drilling",
        "提升石油的产量", "Raises the output of oil"),
    5: ("icon_hunter_blood", 1, (1, 0, 3, 1, 0), "自行火炮装甲", "Self-propelled gun armour",
        "提升自行火炮的生命", "Raises the hit points of self-propelled guns"),
    6: ("icon_hunter_attack", 2, (2, 0, 0, 2.5, 4), "自行火炮火力", "Self-propelled gun firepower",
        "提升自行火炮的攻击", "Raises the attack of self-propelled guns"),
    7: ("icon_iron_up", 1, (2, 4, 4, 0, 0), "铁矿开采", "Iron mining",
        "提升铁矿的产量", "Raises the output of iron ore"),
    8: ("icon_destory_blood", 1, (1, 3, 0, 1, 0), "反坦克炮装甲", "Anti-tank gun armour",
        "提升反坦克炮的生命", "Raises the hit points of anti-tank guns"),
    9: ("icon_destory_attack", 2, (2, 0, 0, 2.5, 4), "反坦克炮火力", "Anti-tank gun firepower",
        "提升反坦克炮的攻击", "Raises the attack of anti-tank guns"),
    10: ("icon_ore_up", 1, (2, 4, 0, 0, 0), "钛矿开采", "Titanium mining",
         "提升钛矿的产量", "Raises the output of titanium"),
    11: ("icon_rocket_blood", 1, (1, 3, 0, 0, 1), "火箭炮装甲", "Rocket launcher armour",
         "提升火箭炮的生命", "Raises the hit points of rocket launchers"),
    12: ("icon_rocket_attack", 2, (2, 0, 0, 2.5, 4), "火箭炮火力", "Rocket launcher firepower",
         "提升火箭炮的攻击", "Raises the attack of rocket launchers"),
    13: ("icon_building_up", 1, (2, 4, 4, 0, 0), "建筑学", "Engineering",
         "缩短建筑的升级时间", "Shortens building upgrades"),
    14: ("icon_crystal_up", 1, (0, 0, 4, 4, 4), "水晶提炼", "Crystal refining",
         "提升水晶的产量", "Raises the output of crystal"),
    15: ("icon_storage_up", 1, (2, 2, 2, 0, 0), "仓储", "Storage",
         "提升仓库的容量", "Raises the capacity of the warehouses"),
    16: ("icon_exp_up", 1, (2, 0, 0, 0, 0), "战术训练", "Drill",
         "提升部队获得的经验", "Raises the experience troops gain"),
    17: ("icon_speed_up", 1, (2, 0, 4, 0, 4), "行军", "Marching",
         "提升部队的行军速度", "Raises the march speed of troops"),
}


def gen_science_study():
    rows = {}
    for tid, (icon, time, costs, cn, en, cn_desc, en_desc) in RESEARCH.items():
        add_text(f"tech_name_{tid}", cn, en)
        add_text(f"tech_descript_{tid}", cn_desc, en_desc)
        rows[tid] = {"id": tid, "icon": RESEARCH_ICON_DIR + icon + ".png", "name": f"tech_name_{tid}",
                     "descript": f"tech_descript_{tid}", "unlock": tid, "time": time,
                     "cost": [{"type": k, "count": c} for k, c in zip(RESEARCH_RESOURCES, costs)]}
    return rows


# ---------------------------------------------------------------------------
# The buff window's catalogue (buff) and the warehouse window's rows
# (resources), as the game fixes both tables.

BUFF_ICON_DIR = "res/pic/buffer/icon/"
# id: (icon file, items, cn description, en description); buff 10 takes the
# territory-war bonus in percent.
BUFFS = {
    1: ("icon_buff_crystal_up.png", (10, 11, 1), "提高水晶的产量", "Raises the output of crystal"),
    2: ("icon_buff_copper.png", (2, 3, 1), "提高铁矿的产量", "Raises the output of iron ore"),
    3: ("icon_buff_oil_up.png", (4, 5, 1), "提高石油的产量", "Raises the output of oil"),
    4: ("icon_buff_iron_up.png", (6, 7, 1), "提高铅矿的产量", "Raises the output of lead"),
    5: ("icon_buff_ore_up.png", (8, 9, 1), "提高钛矿的产量", "Raises the output of titanium"),
    6: ("icon_buff_protection.png", (23, 24, 25), "基地不会被其他指挥官攻击", "Other commanders cannot attack your base"),
    7: ("icon_buff_attack_up.png", (17, 18), "提高部队的攻击", "Raises the attack of your troops"),
    8: ("icon_buff_hurt_down.png", (19, 20), "降低部队受到的伤害", "Lowers the damage your troops take"),
    9: ("icon_buff_speed_up.png", (21, 22), "提高部队的行军速度", "Raises the march speed of your troops"),
    10: ("icon_buff_protection.png", (), "领土战加成：全部资源产量提高%s%%",
         "Territory war bonus: all resource output +%s%%"),
}
# id: (icon, name key, items, buff)
RESOURCE_ROWS = {
    1: ("res/pic/common/item/icon_item91.png", "crystal", (10, 45, 46), 1),
    2: ("res/pic/common/item/icon_item90.png", "iron_ore", (2, 47, 48), 2),
    3: ("res/pic/common/item/icon_item92.png", "oil", (4, 49, 50), 3),
    4: ("res/pic/common/item/icon_item94.png", "vanadium", (6, 51, 52), 4),
    5: ("res/pic/common/item/icon_item93.png", "titanium", (8, 53, 54), 5),
}


def gen_buffs():
    rows = {}
    for bid, (icon, items, cn, en) in BUFFS.items():
        add_text(f"buff_descript_{bid}", cn, en)
        rows[bid] = {"id": bid, "icon": BUFF_ICON_DIR + icon, "desc": f"buff_descript_{bid}",
                     "item": ",".join(str(i) for i in items)}
    return rows


def gen_resources():
    return {rid: {"id": rid, "icon": icon, "name": name, "item": ",".join(str(i) for i in items), "getbuff": buff}
            for rid, (icon, name, items, buff) in RESOURCE_ROWS.items()}


# ---------------------------------------------------------------------------
# The spots of the base map where an air-drop box lands (MaterialCoordinate),
# as the game fixes the whole table, in the home map's coordinates.

AIRDROP_SPOTS = ((841, 580), (1046, 683), (593, 486), (1084, 838), (689, 1033), (186, 900), (569, 1000))


def gen_material_coordinate():
    return {i: {"id": i, "pos": {"x": x, "y": y}} for i, (x, y) in enumerate(AIRDROP_SPOTS, 1)}


# The war college: its two entries and the three recruit kinds.

ACADEMY_ENTRIES = {
    1: ("res/pic/academy/recruit/btn/btn_grecruit.png", "招募将领", "Recruit Generals",
        "普通招募免费，每次使用后需冷却一段时间。\n精英招募与高级招募消耗金币，必定获得将领或将领碎片。\n免费精英招募的倒计时结束后即可使用一次。",
        "Common recruits are free, with a cooldown after each use.\nElite and premium recruits cost gold and "
        "always give a general or general fragments.\nWhen the elite countdown ends, one elite recruit is free."),
    2: ("res/pic/academy/manage/icon/btn_Manage.png", "将领管理", "Manage Generals",
        "查看已拥有的将领，为将领升级、升星和提升技能。\n集齐将领碎片后即可招募该将领。",
        "See the generals you own and raise their level, stars and skills.\nOnce a fragment set is complete, "
        "the general can be recruited."),
}
# id: (icon, cn title, en title, cn description, en description, price)
RECRUIT_KINDS = {
    1: ("res/pic/academy/recruit/icon/icon_recruitLevel_contine.png", "普通招募", "Common Recruit",
        "有机会获得将领碎片与道具", "A chance of general fragments and items", 5),
    2: ("res/pic/academy/recruit/icon/icon_recruitLevel_normal.png", "精英招募", "Elite Recruit",
        "必得将领碎片，有机会获得将领", "Always general fragments, with a chance of a general", 98),
    3: ("res/pic/academy/recruit/icon/icon_recruitLevel_picked.png", "高级招募", "Premium Recruit",
        "必得一名将领及更多奖励", "Always a general, and more besides", 980),
}


# The general skills: the rows the game fixes, then rows of the same form up to
# the highest skill id a general names. (kind, cn name, en name, cn template, en template)
GENERAL_SKILL_KINDS = [
    ("dam", "强攻", "Assault", "部队伤害提高%s%%", "Unit damage +%s%%"),
    ("rdc", "坚守", "Hold Fast", "部队所受伤害降低%s%%", "Damage taken -%s%%"),
    ("crit", "致命一击", "Killing Blow", "部队暴击率提高%s%%", "Critical chance +%s%%"),
    ("armor", "钢铁意志", "Iron Will", "部队装甲提高%s%%", "Armour +%s%%"),
    ("dodge", "灵活机动", "Nimble", "部队闪避率提高%s%%", "Dodge chance +%s%%"),
    ("hit", "精确射击", "Marksman", "部队命中率提高%s%%", "Hit chance +%s%%"),
    ("pierce", "穿甲专精", "Armour Breaker", "部队穿透提高%s%%", "Piercing +%s%%"),
    ("def", "铜墙铁壁", "Iron Wall", "部队防护提高%s%%", "Protection +%s%%"),
    ("point", "统率", "Command", "带兵数量增加%s", "Units led +%s"),
]
FIXED_GENERAL_SKILLS = {1: ("dam:0.25", "1:0"), 2: ("rdc:0.25", "1:0"), 3: ("crit:0.25", "1:0"),
                        4: ("armor:0.25", "1:0"), 5: ("dodge:0.25", "1:0"), 6: ("hit:0.25", "1:0"),
                        7: ("pierce:0.25", "1:0"), 8: ("def:0.25", "1:0"), 9: ("point:10", "3:0"),
                        10: ("point:10", "2:0"), 11: ("dam:2.5", "4:3")}
ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII", "XIV", "XV", "XVI",
         "XVII", "XVIII"]


def gen_general_skills(generals):
    top = max(int(e.split(":")[1]) for g in generals.values() for e in g["skillids"].split(","))
    kinds = {k[0]: k for k in GENERAL_SKILL_KINDS}
    rows = {}
    for sid in range(1, max(top, 11) + 1):
        if sid in FIXED_GENERAL_SKILLS:
            effect, stype = FIXED_GENERAL_SKILLS[sid]
        else:
            kind = GENERAL_SKILL_KINDS[(sid - 12) % len(GENERAL_SKILL_KINDS)][0]
            tier = (sid - 12) // len(GENERAL_SKILL_KINDS)
            value = 10 + 2 * tier if kind == "point" else num(0.25 + 0.05 * tier, 2)
            effect, stype = f"{kind}:{value}", f"{1 + tier % 4}:{tier % 3}"
        kind = effect.split(":")[0]
        _, cn, en, dcn, den = kinds[kind]
        tier = 0 if sid <= 11 else (sid - 12) // len(GENERAL_SKILL_KINDS) + 1
        rows[sid] = {"id": sid, "icon": f"res/pic/academy/manage/skill/icon_skill_{sid}.png",
                     "skillname": f"skillname_{sid}", "skilldes": f"skilldes_{sid}", "effect": effect, "type": stype}
        add_text(f"skillname_{sid}", cn + (" " + ROMAN[tier] if tier else ""), en + (" " + ROMAN[tier] if tier else ""))
        add_text(f"skilldes_{sid}", dcn, den)
    return rows


# The cost of each star grade, by the quality reached: fragments of the
# general and the items as "id:count" pairs (43 command book, 65 elite medal,
# 66 violet medal).
GENERAL_BREACH_COSTS = {2: (30, "43:10,65:5,66:1"), 3: (100, "43:10,65:20,66:2"), 4: (200, "43:10,65:50,66:4"),
                        5: (210, "43:300,65:500,66:50")}


def gen_general_breach_cost():
    return {que: {"id": que, "que": que, "uppirace": pieces, "cost": cost}
            for que, (pieces, cost) in GENERAL_BREACH_COSTS.items()}


# The cost of raising a general skill to a level (2 to 20), keyed skill id "_"
# level: 5 x (level - 1) elite medals (65) and 5 of item 42, then one command
# book (43) up to level 5, or the skill's own items: the first and second
# from 6 to 10, the first and third from 11 to 15, the first and fourth from
# 16 to 20. Skills 1 and 2 have their items; the others take those of skill 1
# (odd ids) or 2 (even ids).
GENERAL_SKILL_ITEMS = {1: (74, 79, 86, 93), 2: (72, 82, 89, 96)}


def general_skill_cost(sid, lv):
    a, b, c, d = GENERAL_SKILL_ITEMS.get(sid, GENERAL_SKILL_ITEMS[1 if sid % 2 else 2])
    pairs = [(65, 5 * (lv - 1)), (42, 5)]
    if lv <= 5:
        pairs.append((43, 1))
    elif lv <= 10:
        pairs += [(a, lv - 5), (b, lv - 5)]
    elif lv <= 15:
        pairs += [(a, lv - 5), (c, lv - 10)]
    else:
        pairs += [(a, lv - 5), (d, lv - 15)]
    return ",".join(f"{i}:{n}" for i, n in pairs)


def gen_general_skill_up(skills):
    return {f"{sid}_{lv}": {"cost": general_skill_cost(sid, lv)} for sid in sorted(skills) for lv in range(2, 21)}


def gen_military_academy():
    rows = {}
    for eid, (icon, cn, en, rcn, ren) in ACADEMY_ENTRIES.items():
        rows[eid] = {"id": eid, "icon": icon, "maname": f"maname_{eid}", "ruledes": f"ruledes_{eid}"}
        add_text(f"maname_{eid}", cn, en)
        add_text(f"ruledes_{eid}", rcn, ren)
    return rows


def gen_recruit():
    rows = {}
    for rid, (icon, cn, en, dcn, den, price) in RECRUIT_KINDS.items():
        rows[rid] = {"id": rid, "icon": icon, "trecruittitle": f"trecruittitle_{rid}",
                     "recruitdes": f"recruitdes_{rid}", "price": price}
        add_text(f"trecruittitle_{rid}", cn, en)
        add_text(f"recruitdes_{rid}", dcn, den)
    return rows


# ---------------------------------------------------------------------------

# The gold packs 1 to 6 and the month card 99: id: (rmb in fen, gold,
# discount, affordable, bestsell, icon).
FIXED_RECHARGE = {
    pid: {"id": pid, "rmb": rmb, "gold": gold, "discount": discount, "affordable": cheap, "bestsell": hot,
          "icon": icon}
    for pid, (rmb, gold, discount, cheap, hot, icon) in {
        1: (64800, 8400, 0.35, 1, 0, "res/pic/vip/icon/icon_gold_6.png"),
        2: (32800, 3420, 0.2, 0, 0, "res/pic/vip/icon/icon_gold_5.png"),
        3: (9800, 960, 0.15, 0, 0, "res/pic/vip/icon/icon_gold_4.png"),
        4: (5000, 460, 0.1, 0, 1, "res/pic/vip/icon/icon_gold_3.png"),
        5: (1800, 160, 0.05, 0, 0, "res/pic/vip/icon/icon_gold_2.png"),
        6: (600, 50, 0, 0, 0, "res/pic/vip/icon/icon_gold_1.png"),
        99: (3000, 280, 0, 0, 0, "0.png"),
    }.items()
}

# ---------------------------------------------------------------------------
# Activity centre: the activity catalogue (gActivity), the top army-group
# rewards (gActivityNO1guildreward) and the weekend features (gHappyTime).

ACT_ICON = "res/pic/mainmap_left/activiey_announcement/activity/icon_activity{:02d}.png"
# The rows the game fixes: id -> (name key, desc key, icon, order, glow).
FIXED_ACTIVITIES = {
    1: ("activitydes_1", "tdes_1", "res/pic/common/item/icon_item60.png", 37, 0),
    2: ("activitydes_17", "tdes_2", ACT_ICON.format(11), 25, 0),
    3: ("activitydes_4", "tdes_4", ACT_ICON.format(8), 12, 0),
    4: ("activitydes_6", "tdes_6", "res/pic/army_group/activity/icon_activity_2.png", 13, 0),
    5: ("activitydes_5", "tdes_5", "res/pic/common/item/icon_item80.png", 15, 0),
    6: ("activitydes_3", "tdes_3", ACT_ICON.format(28), 11, 0),
    7: ("activitydes_8", "tdes_8", ACT_ICON.format(1), 2, 1),
    8: ("activitydes_9", "tdes_9", ACT_ICON.format(12), 1, 0),
    9: ("activitydes_10", "tdes_6", ACT_ICON.format(21), 21, 0),
    101: ("activitydes_7", "tdes_6", ACT_ICON.format(18), 9, 0),
    102: ("activitydes_7", "tdes_6", ACT_ICON.format(18), 10, 0),
}
FIXED_ACTIVITY_TEXTS = {
    "activitydes_1": ("军需补给", "Military supplies"), "activitydes_17": ("坦克拉霸", "Tank jackpot"),
    "activitydes_4": ("新兵升级", "Recruit level-up"), "activitydes_6": ("新服战役榜", "New server campaign race"),
    "activitydes_5": ("新服荣誉榜", "New server honour race"), "activitydes_3": ("战力比拼", "Combat power race"),
    "activitydes_8": ("成长计划", "Growth plan"), "activitydes_9": ("首充礼包", "First recharge gift"),
    "activitydes_10": ("副本之王", "King of the dungeon"), "activitydes_7": ("每日登录", "Daily login"),
    "tdes_1": ("活动期间充值可领取军需补给", "Recharge during the event to receive military supplies"),
    "tdes_2": ("转动拉霸赢取坦克", "Spin the jackpot to win tanks"),
    "tdes_4": ("指挥官升级即可领取奖励", "Raise your commander level to claim rewards"),
    "tdes_6": ("按排名发放奖励", "Rewards are handed out by rank"),
    "tdes_5": ("荣誉越高奖励越好", "The more honour, the better the reward"),
    "tdes_3": ("战力达到目标即可领取奖励", "Reach the combat power targets to claim rewards"),
    "tdes_8": ("购买成长计划，升级返还金币", "Buy the growth plan and get gold back as you level up"),
    "tdes_9": ("首次充值即可领取超值礼包", "Your first recharge brings a valuable gift"),
}
# The other ids of the dispatch table: (ids, cn name, en name); icons cycle through the thirty drawn.
ACTIVITY_KINDS = [
    ((59,), "军需补给", "Military supplies"), ((23, 24, 25, 26, 27, 28, 79, 80, 81, 82, 83, 84), "坦克拉霸", "Tank jackpot"),
    ((10,), "巅峰挑战", "Top challenge"), (tuple(range(11, 19)), "限时折扣", "Limited discount"),
    ((19,), "军团升级奖励", "Army group level race"), ((20, 89), "积少成多", "Gathering race"),
    ((21,), "军团齐欢乐", "Army group celebration"), ((22, 60, 91, 92, 93, 94), "红包", "Red packets"),
    ((29, 85), "连续充值", "Continuous recharge"), ((30,), "坚守阵地", "Hold the battlefield"),
    ((31, 90), "零件搜寻", "Part search"), ((32,), "最强军团", "Top army group"),
    ((33, 34), "精英军功", "Elite military merit"), ((35,), "黄金坦克", "Golden tank"),
    ((36, 96), "幸运转盘", "Lucky roulette"), ((37,), "特权活动", "Privilege event"),
    ((38,), "全军动员", "General mobilisation"), ((39,), "装备比拼", "Equipment race"),
    ((40,), "隐藏宝藏", "Hidden treasure"), ((41, 95), "每日充值", "Daily recharge"),
    ((42,), "补给线挑战", "Supply line challenge"), ((43,), "幸运宝藏", "Lucky treasure"),
    ((44,), "新春祝福", "Spring blessing"), (tuple(range(45, 52)), "军备竞赛", "Arms race"),
    ((52, 53, 54, 55, 56, 86, 87, 88), "月度将星", "Commander of the month"), ((57,), "周末狂欢", "Weekend feast"),
    ((58,), "零件升级", "Part upgrade"), ((61, 62, 63, 64, 97, 98, 99, 200), "学院名将", "Academy collection"),
    (tuple(range(65, 70)), "限时首充", "Limited first recharge"), ((70, 71), "每日转盘", "Daily wheel"),
    ((72, 73), "满载而归", "Fully loaded return"), ((74, 75), "投资计划", "Investment plan"),
    ((76,), "军事论坛", "Military forum"), ((77,), "招募资金", "Recruitment funds"),
    ((78,), "补给拦截", "Supply interception"), ((100,), "活动预告", "Coming soon"),
]


def gen_activities():
    rows = {}
    for key, (cn, en) in FIXED_ACTIVITY_TEXTS.items():
        add_text(key, cn, en)
    for aid, (name, desc, icon, order, glow) in FIXED_ACTIVITIES.items():
        rows[aid] = {"id": aid, "name": name, "desc": desc, "icon": icon, "order": order, "animatiaon": glow}
    order = 40
    for n, (ids, cn, en) in enumerate(ACTIVITY_KINDS):
        for i, aid in enumerate(ids):
            name, desc = f"activitydes_{1000 + aid}", f"tdes_{1000 + aid}"
            suffix_cn, suffix_en = ("", "") if len(ids) == 1 else (f"{i + 1}", f" {i + 1}")
            add_text(name, cn + suffix_cn, en + suffix_en)
            add_text(desc, f"{cn}活动进行中，详情见活动页", f"{en} is running; see its page for the rules")
            order += 1
            rows[aid] = {"id": aid, "name": name, "desc": desc, "icon": ACT_ICON.format(n % 30 + 1),
                         "order": order, "animatiaon": 1 if aid in (35, 36) else 0}
    return dict(sorted(rows.items()))


def gen_no1_guild_reward():
    texts = {1: ("第一名军团\n全体成员", "The first army group\nevery member"),
             2: ("第二名军团\n全体成员", "The second army group\nevery member"),
             3: ("第三名军团\n全体成员", "The third army group\nevery member")}
    rows = {}
    for rank, gold in ((1, 6000), (2, 3000), (3, 2000)):
        add_text(f"rankdes_{rank}", *texts[rank])
        rows[rank] = {"rank": rank, "rankdes": f"rankdes_{rank}", "gold": gold}
    return rows


# The army-group recharge boxes: the box item and the recharge amount tied to it, in this order.
GUILD_PAY_REWARD = [(1, 122, 8400), (2, 123, 3420), (3, 124, 948), (4, 125, 448), (5, 126, 258), (6, 127, 40)]


def gen_guild_pay_reward():
    return {rid: {"id": rid, "itemid": iid, "paycount": pay} for rid, iid, pay in GUILD_PAY_REWARD}


def gen_happy_time():
    feats = [(1, "text_world00025", "text_world00026", "res/pic/common/item/icon_item68.png", "3:0",
              ("双倍经验", "Double experience"), ("周末指挥官经验翻倍", "Commander experience is doubled at weekends")),
             (2, "text_world00030", "text_world00027", "res/pic/world/icon/icon_exp.png", "1:0",
              ("战役加成", "Campaign bonus"), ("周末战役奖励提升", "Campaign rewards are raised at weekends")),
             (3, "text_world00031", "text_world00028", "res/pic/army_group/activity/icon_activity_2.png", "2:0",
              ("采集加速", "Faster gathering"), ("周末世界采集加速", "Gathering on the world map is faster at weekends"))]
    rows = {}
    for fid, name, des, icon, jump, tn, td in feats:
        add_text(name, *tn)
        add_text(des, *td)
        rows[fid] = {"ID": fid, "name": name, "des": des, "icon": icon, "jump": jump}
    return rows


# The army-group races: the level race's rank rewards (gActivityGuildLvReward),
# the dungeon race's (gKingofguid), and the gathering race's rank and target
# rewards of its two editions (gActivitygatherReward1/2, gActivitygathertargetreward1/2).
GUILD_LV_REWARD = {1: (500, 60, 40, 1), 2: (300, 40, 30, 25), 3: (200, 30, 20, 18), 4: (100, 20, 10, 19),
                   6: (50, 10, 3, 44)}


def gen_guild_lv_reward():
    rows = {}
    for rank in range(1, 11):
        band = max(b for b in GUILD_LV_REWARD if b <= rank)
        gold, lead_items, member_items, member_item = GUILD_LV_REWARD[band]
        rows[rank] = {"leader": f"res:0_count1:{gold},item:42_count2:{lead_items}",
                      "members": f"item1:42_count1:{member_items},item2:{member_item}_count2:1"}
    return rows


def gen_kingofguid():
    return {1: {"resourse": "5M", "guildexp": 300}, 2: {"resourse": "3M ", "guildexp": 200},
            3: {"resourse": "1M", "guildexp": 100}}


GATHER_RANGES = ["1", "2", "3", "4~5", "6~10", "11~30"]
GATHER_RANK_UNITS = {1: ([28, 23, 17, 16, 15, 13], 20), 2: ([28, 23, 21, 20, 19, 17], 50)}
GATHER_TARGETS = [4000000, 20000000, 60000000, 120000000]
GATHER_TARGET_UNITS = {1: ([9, 12, 13, 16], 20), 2: ([17, 20, 21, 24], 30)}


def gen_gather_reward(edition):
    units, count = GATHER_RANK_UNITS[edition]
    return {n: {"rank": n, "range": GATHER_RANGES[n - 1], "tank": units[n - 1], "count": count} for n in range(1, 7)}


def gen_gather_target_reward(edition):
    units, count = GATHER_TARGET_UNITS[edition]
    return {n: {"target": n, "tank": units[n - 1], "count": count, "targetcount": GATHER_TARGETS[n - 1]}
            for n in range(1, 5)}

# The VIP packages 1 to 22: for each VIP level a free one (odd id) and one
# sold for gold (even id); `item` lists "itemId:count" pairs.
VIP_PACKAGES = ["42:5", "43:1", "65:20,43:1,42:10", "44:2,19:1", "68:20,43:3,42:10", "40:2,43:3",
                "102:20,43:5,42:10", "17:2,23:2,65:10", "102:20,43:5,42:20", "25:1,41:1,43:5",
                "102:30,43:5,42:20", "55:1,79:10,76:10", "102:30,43:10,42:30", "102:1,79:10,76:10",
                "102:50,43:10,42:40", "101:1,86:10,76:10", "102:50,43:20,42:50", "101:1,86:30,42:100",
                "102:60,43:30,42:60", "101:1,93:10,43:30", "102:70,43:40,42:70", "101:1,93:30,43:30"]


def gen_vip_packages():
    rows = {}
    for pid, item in enumerate(VIP_PACKAGES, start=1):
        lv, got = (pid - 1) // 2, (pid - 1) % 2
        rows[pid] = {"id": pid, "name": f"vipp_name_{pid}", "des": f"vipp_des_{pid}",
                     "icon": "res/pic/vip/icon/icon_gift.png", "got": got, "viplv": lv, "item": item}
        if got == 0:
            add_text(f"vipp_name_{pid}", f"VIP{lv}免费礼包", f"VIP {lv} free pack")
            add_text(f"vipp_des_{pid}", f"VIP{lv}及以上可免费领取一次，内含勋章与指挥手册",
                     f"Free once from VIP {lv}: medals and command books")
        else:
            add_text(f"vipp_name_{pid}", f"VIP{lv}特惠礼包", f"VIP {lv} bargain pack")
            add_text(f"vipp_des_{pid}", f"VIP{lv}及以上可用金币折扣购买一次",
                     f"Bought once for gold at a discount from VIP {lv}")
    return rows


# The ways to raise combat power of the combat-power race (gZldbp): five rows,
# each a button that runs its jump code; the tip key is the router's refusal.
def gen_zldbp():
    ways = [(1, "3", ("提升指挥官", "Raise your commander"), ("提升指挥官等级与装备", "Level up your commander and gear")),
            (2, "20", ("研究科技", "Research"), ("在科技中心研究科技", "Research technologies in the science centre")),
            (3, "5", ("生产坦克", "Build tanks"), ("在坦克工厂生产更多坦克", "Produce more tanks in the tank factory")),
            (4, "21", ("学习技能", "Learn skills"), ("提升指挥官技能", "Raise your commander's skills")),
            (5, "22", ("提升VIP", "Raise VIP"), ("VIP等级带来战力加成", "VIP levels add to your combat power"))]
    tips = {4: ("技能尚未开放", "Skills are not open yet"), 5: ("VIP尚未开放", "VIP is not open yet")}
    rows = {}
    for wid, jump, name, desc in ways:
        add_text(f"jumpname_{wid}", *name)
        add_text(f"jumpdes_{wid}", *desc)
        if wid in tips:
            add_text(f"jumptip_{wid}", *tips[wid], shared=True)
        rows[wid] = {"id": wid, "name": f"jumpname_{wid}", "desc": f"jumpdes_{wid}", "jumptip": f"jumptip_{wid}",
                     "jump": jump}
    return rows


# The daily wheel's supply ranges (slots 1 to 12) and the roulette's prize rings.
DAILY_WHEEL_RANGES = [(4, 6)] * 5 + [(3, 5), (23, 25), (6, 8), (1, 3), (1, 3), (2, 4), (2, 4)]
DAILY_WHEEL_PRIZES = {
    1: [(46, 1, 1), (48, 1, 1), (50, 1, 1), (52, 1, 1), (54, 1, 1), (23, 1, 1), (33, 1, 1), (40, 1, 2),
        (29, 2, 1), (30, 2, 1), (31, 2, 1), (32, 2, 1)],
    2: [(16, 1, 1), (12, 1, 1), (13, 1, 1), (14, 1, 1), (15, 1, 1), (24, 1, 1), (34, 1, 1), (41, 1, 2),
        (33, 2, 1), (34, 2, 1), (35, 2, 1), (36, 2, 1)],
}
ROULETTE_PRIZES = {
    1: [(2, 241, 100), (2, 240, 1), (2, 239, 1), (2, 238, 1), (1, 46, 1), (2, 242, 1), (2, 241, 500),
        (2, 240, 5), (2, 239, 5), (2, 238, 5), (1, 16, 1), (2, 243, 1)],
    2: [(2, 241, 100), (2, 240, 50), (2, 239, 50), (2, 238, 40), (1, 46, 2), (2, 242, 5), (2, 241, 800),
        (2, 240, 200), (2, 239, 100), (2, 238, 80), (1, 16, 4), (2, 243, 5)],
}


def gen_daily_wheel(which):
    rows = {}
    for slot, ((base, kind, num), (lo, hi)) in enumerate(zip(DAILY_WHEEL_PRIZES[which], DAILY_WHEEL_RANGES), 1):
        rows[slot] = {"id": slot, "baseId": base, "type": kind, "num": num, "minThing": lo, "maxThing": hi}
    return rows


def gen_roulette_prizes(which):
    return {slot: {"id": slot, "templateId": tid, "count": count, "type": kind}
            for slot, (kind, tid, count) in enumerate(ROULETTE_PRIZES[which], 1)}



# Event tables: the military forum's lectures and the new-year task rows.
def gen_militaryforum():
    rows, n = {}, 0

    def row(item, group, show, count, point):
        nonlocal n
        n += 1
        rows[n] = {"key": n, "id": item, "group": group, "show": show, "count": count, "point": point}

    hidden_8 = [73, 74, 75, 76, 77, 78, 100]
    for group, shown in ((1, [(67, 2, 5), (65, 4, 10), (79, 1, 7), (72, 2, 8)]),
                         (2, [(68, 1, 10), (65, 6, 10), (72, 2, 8), (86, 1, 10)]),
                         (3, [(69, 1, 13), (65, 6, 10), (66, 1, 15), (93, 1, 13)])):
        row(43, group, 0, 2, 5)
        for item, count, point in shown:
            row(item, group, 1, count, point)
            if (group, item) == (1, 79):
                for i in range(80, 86):
                    row(i, group, 0, 1, 7)
            elif item == 72 and group in (1, 2):
                for i in hidden_8:
                    row(i, group, 0, 2, 8)
            elif (group, item) == (2, 86):
                for i in range(87, 93):
                    row(i, group, 0, 1, 10)
            elif (group, item) == (3, 93):
                for i in [72] + hidden_8:
                    row(i, group, 0, 2, 8)
                for i in range(94, 100):
                    row(i, group, 0, 1, 13)
    assert n == 55 and sum(1 for r in rows.values() if r["show"] == 0) == 43, n
    return rows


def gen_newyear_tasks():
    rows = {}
    for tid in range(1, 28):
        band, pos = (tid - 1) // 9, (tid - 1) % 9 + 1
        big = (1000000, 5000000, 10000000)[band]
        if pos <= 3:
            desc, progress, count = f"springBlessing_{pos}", "springBlessing_13", 2
        else:
            desc, progress, count = f"springBlessing_{pos}", "springBlessing_11" if pos == 4 else "springBlessing_12", big
        rows[tid] = {"id": tid, "count": count, "desc": desc, "progress": progress}
    return rows


def build_all():
    tables = {
        "Tank.json": gen_units(),
        "Building.json": gen_buildings(),
        "building_Consumption.json": gen_consumption(),
        "item.json": gen_items(),
        "store.json": gen_store(),
        "draw.json": gen_draw(),
        "General.json": gen_generals(),
        "tankskill.json": gen_tankskills(),
        "parts.json": gen_parts(),
        "VIP.json": gen_vip(),
        "Military_rank.json": gen_ranks(),
        "CommonData.json": COMMON_DATA,
        "task.json": gen_tasks(),
        "DailyTask.json": gen_daily_tasks(),
        "DailyReward.json": gen_daily_rewards(),
        "strongpoint.json": gen_strongpoints(),
        "territory.json": gen_territories(),
        "guildwarbuffshop.json": gen_guildwar_buffs(),
        "pve_mission.json": gen_stages(),
        "pve_buf.json": gen_pve_buf(),
        "pve_reward.json": gen_pve_reward(),
        "block.json": gen_blocks(),
        "guildtech.json": gen_guild_tech(),
        "guildstore.json": gen_guild_store(),
        "build.json": gen_build(),
        "itemcreat.json": gen_itemcreat(),
        "ScienceStudyCfg.json": gen_science_study(),
        "buff.json": gen_buffs(),
        "resources.json": gen_resources(),
        "MaterialCoordinate.json": gen_material_coordinate(),
        "MilitaryAcademy.json": gen_military_academy(),
        "Recruit.json": gen_recruit(),
        "Generalbreachcost.json": gen_general_breach_cost(),
        "recharge.json": FIXED_RECHARGE,
        "VIPPackage.json": gen_vip_packages(),
        "activity.json": gen_activities(),
        "activityNO1guildreward.json": gen_no1_guild_reward(),
        "happyTime.json": gen_happy_time(),
        "zldbp.json": gen_zldbp(),
        "everydayroulette1.json": gen_daily_wheel(1),
        "everydayroulette2.json": gen_daily_wheel(2),
        "activityroulettereward.json": gen_roulette_prizes(1),
        "activityroulettereward2.json": gen_roulette_prizes(2),
        "activityguildPayReward.json": gen_guild_pay_reward(),
        "militaryforum.json": gen_militaryforum(),
        "blessing_task.json": gen_newyear_tasks(),
        "lucky_task.json": gen_newyear_tasks(),
        "activityGuildLvReward.json": gen_guild_lv_reward(),
        "kingofguid.json": gen_kingofguid(),
        "activitygatherReward1.json": gen_gather_reward(1),
        "activitygatherReward2.json": gen_gather_reward(2),
        "activitygathertargetreward1.json": gen_gather_target_reward(1),
        "activitygathertargetreward2.json": gen_gather_target_reward(2),
    }
    tables["Generalskill.json"] = gen_general_skills(tables["General.json"])
    tables["Generalskillup.json"] = gen_general_skill_up(tables["Generalskill.json"])
    tables["dataResourse.json"] = gen_data_resourse(tables["building_Consumption.json"])
    tables["guildFb.json"], tables["guildFbReward.json"] = gen_guild_fb()
    shared_texts()
    check(tables)
    return tables


def check(tables):
    """The rows the game fixes are as it fixes them, and every id one table names has its row."""
    units, items, parts = tables["Tank.json"], tables["item.json"], tables["parts.json"]
    for pid, (kind, que, effect, reformlv, reformup, strengthup) in FIXED_PARTS.items():
        r = parts[pid]
        assert (r["type"], r["que"], r["effect"], r["reformlv"], r["reformup"], r["strengthup"], r["pos"],
                r["upId"], r["comcount"], r["strengthlv"]) == (kind, que, effect, reformlv, reformup, strengthup, 1, 0,
                                                              0, 100), pid
        assert r["icon"] == f"res/pic/accessory/warehouse/complete_peace/icon_tank{kind}accessory_1.png"
    for tid, (icon, cond, exp, medal, tank) in FIXED_TASKS.items():
        r = tables["task.json"][tid]
        assert (r["icon"], r["cond"], r["reward"]["exp"], r["reward"]["medal"], r["reward"]["tank"], r["type"],
                r["gotothere"], r["pro"], r["reward"]["prestige"]) == (icon, cond, exp, medal, tank, 2, "1:0", "pro_1",
                                                                      25), tid
    for iid in STORE:
        assert iid in items, iid
    for u in units.values():
        for entry in u["needItem"].split(","):
            if entry not in ("", "0"):
                assert int(entry.split(":")[0]) in items, (u["id"], entry)
        assert u["skillid"] == 0 or u["skillid"] in tables["tankskill.json"], u["id"]
        assert u["reformNeed"] == 0 or u["reformNeed"] in units
    for key, st in tables["pve_mission.json"].items():
        slots = {}
        for triple in st["troops"].split(","):
            unit, n, slot = (int(v) for v in triple.split(":"))
            assert unit in units and 1 <= slot <= 6 and slot not in slots and n > 0, key
            slots[slot] = unit
        assert slots.get(5) == st["maintank"], key
        for entry in st["coeRewards"].split(","):
            if entry != "0":
                assert int(entry.split("_")[0].split(":")[1]) in items, key
    for r in parts.values():
        if r["type"] == 5 and r["id"] != UNIVERSAL_FRAGMENT:
            assert r["upId"] in parts and parts[r["upId"]]["type"] <= 4
    for t in tables["task.json"].values():
        tank = t["reward"]["tank"]
        if tank:
            assert int(tank.split(",")[0].split(":")[1]) in units
        if t["cond"].startswith("id:"):
            assert int(t["cond"].split(",")[0].split(":")[1]) in units
    # The output table: the fixed rows lie on the curve of the higher ones, the
    # command centre's column is 300 x level, the crystal factory's is the
    # titanium mine's, and every column grows with the level.
    outputs = tables["dataResourse.json"]
    for lv, row in outputs.items():
        assert row["1"] == 300 * lv and row["10"] == row["17"], lv
        for bid in RESOURSE_IDS[1:]:
            assert abs(row[str(bid)] - resourse_output(bid, lv)) <= 10, (lv, bid)
            if lv > 0:
                assert row[str(bid)] > outputs[lv - 1][str(bid)], (lv, bid)
    assert sorted(outputs) == list(range(len(outputs)))
    for iid in tables["itemcreat.json"]:
        assert iid in items, iid
    for bid, row in tables["buff.json"].items():
        assert all(int(i) in items for i in filter(None, row["item"].split(","))), bid
    for rid, row in tables["resources.json"].items():
        assert row["getbuff"] in tables["buff.json"], rid
        assert all(int(i) in items for i in row["item"].split(",")), rid
    # Buffs, warehouse rows and device recipes of the city name these items.
    for iid in (10, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 23, 24, 25, 17, 18, 19, 20, 21, 22, 45, 46, 47, 48, 49, 50, 51, 52,
                53, 54, 33, 40, 42, 43):
        assert iid in items, iid


def list_chars(texts):
    seen = set()
    for cn, _tw, _en in texts:
        for ch in cn:
            if ord(ch) > 0x2E80 and ch not in S2T:
                seen.add(ch)
    return "".join(sorted(seen))


def add_language(path_cn):
    """Sends the keys to lang_add.py: the tables' own keys always, shared keys only when missing."""
    with open(path_cn, encoding="utf-8") as f:
        existing = json.load(f)
    entries = {}
    for key, (cn, tw, en) in TEXTS.items():
        entries[key] = {"cn": cn, "cntw": tw, "en": en}
    skipped = 0
    for key, (cn, tw, en) in SHARED.items():
        if key in existing:
            skipped += 1
            continue
        entries[key] = {"cn": cn, "cntw": tw, "en": en}
    # The unit names and descriptions stand at the top of every table already.
    for uid in range(1, UNIT_COUNT + 1):
        for key in (f"Tank_Name_{uid}", f"Tank_Description_{uid}"):
            if key not in existing:
                raise SystemExit(f"{key} is missing from the language tables")
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
        json.dump(entries, f, ensure_ascii=False)
        tmp = f.name
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "lang_add.py"), tmp], check=True)
    finally:
        os.unlink(tmp)
    if skipped:
        print(f"{skipped} shared keys were there already and kept their texts")


def main(argv):
    tables = build_all()
    if "--chars" in argv:
        print(list_chars(list(TEXTS.values()) + list(SHARED.values())))
        return 0
    for name, rows in tables.items():
        write_table(name, rows)
    print(f"{len(tables)} tables written to {os.path.relpath(DATA, ROOT)}")
    if "--no-lang" not in argv:
        add_language(os.path.join(DATA, "Language_cn.json"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
