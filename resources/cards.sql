.bail on
-- The card database as it ships. The build turns this file into cards.sqlite with the sqlite3
-- command-line tool; ".bail on" makes a faulty statement fail the build.
-- The app reads `cards`, and the rows of the joined tables, by column position: keep the order.
-- Every name, figure and address here is sample data of our own.

BEGIN;

-- One row per card. The forms of an evolution family share CardGroup and link through
-- LastHeroID and NextHeroID.
CREATE TABLE cards (
    id TEXT PRIMARY KEY,                --  0: card id
    Profession TEXT NOT NULL,           --  1: profession id, named in nav.json "tags"
    Title TEXT NOT NULL,                --  2: card name
    pinyin TEXT NOT NULL,               --  3: name in pinyin, lower case, no blanks (prefix search)
    ImageUrl TEXT NOT NULL,             --  4: card picture
    SmallImageUrl TEXT NOT NULL,        --  5: small card picture
    Star INTEGER NOT NULL,              --  6: star level 1-7
    StarAdd TEXT NOT NULL,              --  7: suffix shown after the colour-class name
    Star_ex INTEGER NOT NULL,           --  8: breakthrough within the star: 1 for "+" forms
    Leadership TEXT NOT NULL,           --  9: leadership figure
    role INTEGER NOT NULL,              -- 10: 1 main-character card, 0 material card
    Cost INTEGER NOT NULL,              -- 11: line-up cost
    Originate TEXT NOT NULL,            -- 12: where the card is obtained
    OriginateUrl TEXT NOT NULL,         -- 13: page about where the card is obtained
    SellPrice INTEGER NOT NULL,         -- 14: gold for selling the card
    MaxLevel INTEGER NOT NULL,          -- 15: highest level
    LeastAttack TEXT NOT NULL,          -- 16: attack at level 1
    Attack TEXT NOT NULL,               -- 17: attack at the highest level
    LeastBlood TEXT NOT NULL,           -- 18: hit points at level 1
    Blood TEXT NOT NULL,                -- 19: hit points at the highest level
    OrdinarySkill TEXT NOT NULL,        -- 20: ordinary skill, nav.json "tags_desc"
    InitiativeSkill TEXT NOT NULL,      -- 21: initiative skill, nav.json "iniSkill"; may be empty
    PassiveSkill TEXT NOT NULL,         -- 22: passive skill, nav.json "tags_desc"
    SkillRound INTEGER NOT NULL,        -- 23: rounds before the initiative skill is first ready
    CardGroup TEXT NOT NULL,            -- 24: evolution family id
    LastHeroID TEXT NOT NULL,           -- 25: previous form, empty for the first
    NextHeroID TEXT NOT NULL,           -- 26: next form, empty for the last
    EvolutionGold INTEGER NOT NULL,     -- 27: gold the next evolution costs
    EvolutionStarHeros TEXT NOT NULL,   -- 28: cards it needs, ids joined by ","
    EvolutionMaterial TEXT NOT NULL,    -- 29: item set it needs, nav.json "Itemset"
    Comic INTEGER NOT NULL              -- 30: 1 when nav.json "upPurple" lists the family
);

-- Combinations of families; groupids has a comma before, between and after the family ids, so a
-- LIKE against ",<family>," matches whole ids only.
CREATE TABLE card_group (
    id INTEGER PRIMARY KEY,
    groupids TEXT NOT NULL,
    name TEXT NOT NULL,
    info TEXT NOT NULL
);

-- The bonuses of a combination at each star; color is a key of nav.json "Colors".
CREATE TABLE card_group_ex (
    id INTEGER PRIMARY KEY,
    groupid INTEGER NOT NULL REFERENCES card_group(id),
    star INTEGER NOT NULL,
    property TEXT NOT NULL,
    value TEXT NOT NULL,
    color TEXT NOT NULL
);

-- The items of the item sets named in nav.json "Itemset".
CREATE TABLE item (
    id INTEGER PRIMARY KEY,
    item_code TEXT NOT NULL,
    name TEXT NOT NULL,
    image_url TEXT NOT NULL,
    itemset_id TEXT NOT NULL
);

-- Dungeon stages; instance_id is a key of nav.json "Instance", type the difficulty
-- (1 normal, 2 elite, 3 hero), url an optional guide page.
CREATE TABLE pass (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    instance_id TEXT NOT NULL,
    getMoney INTEGER NOT NULL,
    getExp INTEGER NOT NULL,
    power INTEGER NOT NULL,
    type INTEGER NOT NULL,
    url TEXT NOT NULL
);

-- Which stage drops which item.
CREATE TABLE pass_item (
    id INTEGER PRIMARY KEY,
    item_id INTEGER NOT NULL REFERENCES item(id),
    pass_id INTEGER NOT NULL REFERENCES pass(id)
);

-- Card-farming entries, each on one stage; url may be empty.
CREATE TABLE pass_zisha (
    id INTEGER PRIMARY KEY,
    pass_id INTEGER NOT NULL REFERENCES pass(id),
    name TEXT NOT NULL,
    url TEXT NOT NULL
);

CREATE INDEX cards_group ON cards(CardGroup);
CREATE INDEX cards_skill ON cards(InitiativeSkill);
-- The keyword search looks names and their pinyin up by prefix; LIKE ignores case, so these
-- indexes do too, and a prefix then reads a range of them instead of every card.
CREATE INDEX cards_title ON cards(Title COLLATE NOCASE);
CREATE INDEX cards_pinyin ON cards(pinyin COLLATE NOCASE);
CREATE INDEX item_set ON item(itemset_id);
CREATE INDEX pass_item_item ON pass_item(item_id);

-- Family 1: 苍岚剑姬 (主角卡)
INSERT INTO cards VALUES ('1001', '1', '苍岚剑姬', 'canglanjianji', 'http://127.0.0.1:8470/cards/1001.png', 'http://127.0.0.1:8470/cards/1001_s.png', 3, '', 0, '13', 1, 6, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1500, 40, '165', '815', '495', '2470', '101', '1', '201', 3, '1', '', '1002', 20000, '', '2', 1);
INSERT INTO cards VALUES ('1002', '1', '苍岚剑姬·觉醒', 'canglanjianjijuexing', 'http://127.0.0.1:8470/cards/1002.png', 'http://127.0.0.1:8470/cards/1002_s.png', 4, '', 0, '17', 1, 8, '由「苍岚剑姬」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '235', '1175', '710', '3555', '101', '1', '201', 3, '1', '1001', '1003', 25000, '1085,1088', '', 1);
INSERT INTO cards VALUES ('1003', '1', '苍岚剑姬·天衡', 'canglanjianjitianheng', 'http://127.0.0.1:8470/cards/1003.png', 'http://127.0.0.1:8470/cards/1003_s.png', 5, '', 0, '21', 1, 10, '由「苍岚剑姬·觉醒」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '325', '1630', '990', '4945', '101', '1', '201', 3, '1', '1002', '', 0, '', '', 1);
-- Family 2: 赤焰学徒 (主角卡)
INSERT INTO cards VALUES ('1004', '2', '赤焰学徒', 'chiyanxuetu', 'http://127.0.0.1:8470/cards/1004.png', 'http://127.0.0.1:8470/cards/1004_s.png', 2, '', 0, '10', 1, 4, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 1000, 30, '140', '705', '220', '1100', '102', '2', '202', 2, '2', '', '1005', 15000, '', '1', 0);
INSERT INTO cards VALUES ('1005', '2', '赤焰术师', 'chiyanshushi', 'http://127.0.0.1:8470/cards/1005.png', 'http://127.0.0.1:8470/cards/1005_s.png', 3, '', 0, '14', 1, 6, '由「赤焰学徒」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '215', '1080', '340', '1695', '102', '2', '202', 3, '2', '1004', '1006', 20000, '1005,1005,1005', '', 0);
INSERT INTO cards VALUES ('1006', '2', '赤焰大术师', 'chiyandashushi', 'http://127.0.0.1:8470/cards/1006.png', 'http://127.0.0.1:8470/cards/1006_s.png', 4, '', 0, '18', 1, 8, '由「赤焰术师」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '310', '1555', '490', '2440', '102', '2', '202', 3, '2', '1005', '', 0, '', '', 0);
-- Family 3: 风语游侠 (主角卡)
INSERT INTO cards VALUES ('1007', '3', '风语游侠', 'fengyuyouxia', 'http://127.0.0.1:8470/cards/1007.png', 'http://127.0.0.1:8470/cards/1007_s.png', 3, '', 0, '12', 1, 6, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 1500, 40, '195', '975', '380', '1900', '103', '3', '203', 3, '3', '', '1008', 20000, '1007,1007,1007', '', 0);
INSERT INTO cards VALUES ('1008', '3', '风语游侠·逐风', 'fengyuyouxiazhufeng', 'http://127.0.0.1:8470/cards/1008.png', 'http://127.0.0.1:8470/cards/1008_s.png', 4, '', 0, '16', 1, 8, '由「风语游侠」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '280', '1400', '545', '2730', '103', '3', '203', 3, '3', '1007', '1009', 20000, '1008,1008', '', 0);
INSERT INTO cards VALUES ('1009', '3', '风语游侠·逐风+', 'fengyuyouxiazhufeng', 'http://127.0.0.1:8470/cards/1009.png', 'http://127.0.0.1:8470/cards/1009_s.png', 4, '+', 1, '16', 1, 9, '由「风语游侠·逐风」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 60, '310', '1540', '600', '3005', '103', '3', '203', 3, '3', '1008', '1010', 25000, '1009,1009', '', 0);
INSERT INTO cards VALUES ('1010', '3', '风语游侠·天翔', 'fengyuyouxiatianxiang', 'http://127.0.0.1:8470/cards/1010.png', 'http://127.0.0.1:8470/cards/1010_s.png', 5, '', 0, '20', 1, 10, '由「风语游侠·逐风+」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '390', '1950', '760', '3800', '103', '3', '203', 3, '3', '1009', '', 0, '', '', 0);
-- Family 4: 月影刺客 (主角卡)
INSERT INTO cards VALUES ('1011', '5', '月影刺客', 'yueyingcike', 'http://127.0.0.1:8470/cards/1011.png', 'http://127.0.0.1:8470/cards/1011_s.png', 4, '', 0, '17', 1, 8, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2000, 50, '350', '1740', '445', '2220', '105', '4', '204', 3, '4', '', '1012', 25000, '1085,1083,1089', '', 1);
INSERT INTO cards VALUES ('1012', '5', '月影刺客·蚀月', 'yueyingcikeshiyue', 'http://127.0.0.1:8470/cards/1012.png', 'http://127.0.0.1:8470/cards/1012_s.png', 5, '', 0, '21', 1, 10, '由「月影刺客」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '485', '2420', '620', '3090', '105', '4', '204', 3, '4', '1011', '1013', 30000, '', '5', 1);
INSERT INTO cards VALUES ('1013', '5', '月影刺客·永夜', 'yueyingcikeyongye', 'http://127.0.0.1:8470/cards/1013.png', 'http://127.0.0.1:8470/cards/1013_s.png', 6, '', 0, '25', 1, 12, '由「月影刺客·蚀月」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '650', '3250', '830', '4150', '105', '4', '204', 4, '4', '1012', '', 0, '', '', 1);
-- Family 5: 晨光见习 (主角卡)
INSERT INTO cards VALUES ('1014', '4', '晨光见习', 'chenguangjianxi', 'http://127.0.0.1:8470/cards/1014.png', 'http://127.0.0.1:8470/cards/1014_s.png', 3, '', 0, '14', 1, 6, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1500, 40, '130', '640', '465', '2330', '104', '5', '205', 3, '5', '', '1015', 20000, '', '2', 1);
INSERT INTO cards VALUES ('1015', '4', '晨光祭司', 'chenguangjisi', 'http://127.0.0.1:8470/cards/1015.png', 'http://127.0.0.1:8470/cards/1015_s.png', 4, '', 0, '18', 1, 8, '由「晨光见习」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '185', '920', '670', '3350', '104', '5', '205', 3, '5', '1014', '1016', 25000, '1088,1083', '', 1);
INSERT INTO cards VALUES ('1016', '4', '晨光大祭司', 'chenguangdajisi', 'http://127.0.0.1:8470/cards/1016.png', 'http://127.0.0.1:8470/cards/1016_s.png', 5, '', 0, '22', 1, 10, '由「晨光祭司」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '255', '1280', '935', '4665', '104', '5', '205', 3, '5', '1015', '', 0, '', '', 1);
-- Family 6: 铁壁新兵 (主角卡)
INSERT INTO cards VALUES ('1017', '1', '铁壁新兵', 'tiebixinbing', 'http://127.0.0.1:8470/cards/1017.png', 'http://127.0.0.1:8470/cards/1017_s.png', 1, '', 0, '4', 1, 2, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 500, 20, '60', '305', '180', '900', '101', '6', '206', 2, '6', '', '1018', 10000, '1017,1017,1017', '', 0);
INSERT INTO cards VALUES ('1018', '1', '铁壁守卫', 'tiebishouwei', 'http://127.0.0.1:8470/cards/1018.png', 'http://127.0.0.1:8470/cards/1018_s.png', 2, '', 0, '8', 1, 4, '由「铁壁新兵」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1000, 30, '105', '530', '310', '1560', '101', '6', '206', 2, '6', '1017', '1019', 15000, '', '1', 0);
INSERT INTO cards VALUES ('1019', '1', '铁壁统领', 'tiebitongling', 'http://127.0.0.1:8470/cards/1019.png', 'http://127.0.0.1:8470/cards/1019_s.png', 3, '', 0, '12', 1, 6, '由「铁壁守卫」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '165', '815', '480', '2400', '101', '6', '206', 3, '6', '1018', '', 0, '', '', 0);
-- Family 7: 雷鸣龙骑 (主角卡)
INSERT INTO cards VALUES ('1020', '1', '雷鸣龙骑', 'leiminglongqi', 'http://127.0.0.1:8470/cards/1020.png', 'http://127.0.0.1:8470/cards/1020_s.png', 4, '', 0, '17', 1, 8, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 2000, 50, '240', '1195', '710', '3555', '101', '7', '207', 3, '7', '', '1021', 20000, '1020,1020', '', 0);
INSERT INTO cards VALUES ('1021', '1', '雷鸣龙骑+', 'leiminglongqi', 'http://127.0.0.1:8470/cards/1021.png', 'http://127.0.0.1:8470/cards/1021_s.png', 4, '+', 1, '17', 1, 9, '由「雷鸣龙骑」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 60, '265', '1315', '780', '3910', '101', '7', '207', 3, '7', '1020', '1022', 25000, '1021,1021', '', 0);
INSERT INTO cards VALUES ('1022', '1', '雷鸣龙骑·怒涛', 'leiminglongqinutao', 'http://127.0.0.1:8470/cards/1022.png', 'http://127.0.0.1:8470/cards/1022_s.png', 5, '', 0, '21', 1, 10, '由「雷鸣龙骑+」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '335', '1665', '990', '4945', '101', '7', '207', 3, '7', '1021', '1023', 30000, '', '4', 0);
INSERT INTO cards VALUES ('1023', '1', '雷鸣龙骑·天威', 'leiminglongqitianwei', 'http://127.0.0.1:8470/cards/1023.png', 'http://127.0.0.1:8470/cards/1023_s.png', 6, '', 0, '25', 1, 12, '由「雷鸣龙骑·怒涛」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '445', '2235', '1330', '6645', '101', '7', '207', 4, '7', '1022', '', 0, '', '', 0);
-- Family 8: 霜华女巫 (主角卡)
INSERT INTO cards VALUES ('1024', '2', '霜华女巫', 'shuanghuanvwu', 'http://127.0.0.1:8470/cards/1024.png', 'http://127.0.0.1:8470/cards/1024_s.png', 4, '', 0, '18', 1, 8, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2000, 50, '315', '1585', '490', '2440', '102', '8', '208', 3, '8', '', '1025', 25000, '', '3', 0);
INSERT INTO cards VALUES ('1025', '2', '霜华女巫·凛冬', 'shuanghuanvwulindong', 'http://127.0.0.1:8470/cards/1025.png', 'http://127.0.0.1:8470/cards/1025_s.png', 5, '', 0, '22', 1, 10, '由「霜华女巫」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '440', '2205', '680', '3390', '102', '8', '208', 3, '8', '1024', '1026', 30000, '1025,1025,1025', '', 0);
INSERT INTO cards VALUES ('1026', '2', '霜华女王', 'shuanghuanvwang', 'http://127.0.0.1:8470/cards/1026.png', 'http://127.0.0.1:8470/cards/1026_s.png', 6, '', 0, '26', 1, 12, '由「霜华女巫·凛冬」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '595', '2965', '910', '4560', '102', '8', '208', 4, '8', '1025', '', 0, '', '', 0);
-- Family 9: 幽林猎手 (主角卡)
INSERT INTO cards VALUES ('1027', '3', '幽林猎手', 'youlinlieshou', 'http://127.0.0.1:8470/cards/1027.png', 'http://127.0.0.1:8470/cards/1027_s.png', 2, '', 0, '8', 1, 4, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1000, 30, '130', '645', '245', '1235', '103', '3', '209', 2, '9', '', '1028', 15000, '1027,1027,1027', '', 0);
INSERT INTO cards VALUES ('1028', '3', '幽林猎手·追踪', 'youlinlieshouzhuizong', 'http://127.0.0.1:8470/cards/1028.png', 'http://127.0.0.1:8470/cards/1028_s.png', 3, '', 0, '12', 1, 6, '由「幽林猎手」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '200', '995', '380', '1900', '103', '3', '209', 3, '9', '1027', '1029', 20000, '', '2', 0);
INSERT INTO cards VALUES ('1029', '3', '幽林猎王', 'youlinliewang', 'http://127.0.0.1:8470/cards/1029.png', 'http://127.0.0.1:8470/cards/1029_s.png', 4, '', 0, '16', 1, 8, '由「幽林猎手·追踪」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '285', '1430', '545', '2730', '103', '3', '209', 3, '9', '1028', '', 0, '', '', 0);
-- Family 10: 星辉圣女 (主角卡)
INSERT INTO cards VALUES ('1030', '4', '星辉圣女', 'xinghuishengnv', 'http://127.0.0.1:8470/cards/1030.png', 'http://127.0.0.1:8470/cards/1030_s.png', 5, '', 0, '21', 1, 10, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 2500, 60, '255', '1280', '905', '4530', '104', '9', '210', 3, '10', '', '1031', 30000, '', '5', 0);
INSERT INTO cards VALUES ('1031', '4', '星辉圣女·辰曜', 'xinghuishengnvchenyao', 'http://127.0.0.1:8470/cards/1031.png', 'http://127.0.0.1:8470/cards/1031_s.png', 6, '', 0, '25', 1, 12, '由「星辉圣女」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '345', '1720', '1220', '6090', '104', '9', '210', 4, '10', '1030', '1032', 35000, '', '10', 0);
INSERT INTO cards VALUES ('1032', '4', '星辉圣女·永恒', 'xinghuishengnvyongheng', 'http://127.0.0.1:8470/cards/1032.png', 'http://127.0.0.1:8470/cards/1032_s.png', 7, '', 0, '29', 1, 14, '由「星辉圣女·辰曜」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3500, 80, '450', '2240', '1585', '7930', '104', '9', '210', 4, '10', '1031', '', 0, '', '', 0);
-- Family 11: 夜枭 (主角卡)
INSERT INTO cards VALUES ('1033', '5', '夜枭', 'yexiao', 'http://127.0.0.1:8470/cards/1033.png', 'http://127.0.0.1:8470/cards/1033_s.png', 3, '', 0, '14', 1, 6, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 1500, 40, '230', '1140', '320', '1590', '105', '10', '211', 3, '11', '', '1034', 20000, '', '2', 0);
INSERT INTO cards VALUES ('1034', '5', '夜枭·无声', 'yexiaowusheng', 'http://127.0.0.1:8470/cards/1034.png', 'http://127.0.0.1:8470/cards/1034_s.png', 4, '', 0, '18', 1, 8, '由「夜枭」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '330', '1640', '455', '2285', '105', '10', '211', 3, '11', '1033', '1035', 25000, '1034,1034,1034', '', 0);
INSERT INTO cards VALUES ('1035', '5', '夜枭·死寂', 'yexiaosiji', 'http://127.0.0.1:8470/cards/1035.png', 'http://127.0.0.1:8470/cards/1035_s.png', 5, '', 0, '22', 1, 10, '由「夜枭·无声」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '455', '2285', '635', '3180', '105', '10', '211', 3, '11', '1034', '', 0, '', '', 0);
-- Family 12: 炽羽灵凰 (主角卡)
INSERT INTO cards VALUES ('1036', '2', '炽羽灵凰', 'chiyulinghuang', 'http://127.0.0.1:8470/cards/1036.png', 'http://127.0.0.1:8470/cards/1036_s.png', 4, '', 0, '16', 1, 8, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2000, 50, '310', '1555', '460', '2300', '102', '11', '212', 3, '12', '', '1037', 25000, '1089,1085', '', 1);
INSERT INTO cards VALUES ('1037', '2', '炽羽灵凰·涅槃', 'chiyulinghuangniepan', 'http://127.0.0.1:8470/cards/1037.png', 'http://127.0.0.1:8470/cards/1037_s.png', 5, '', 0, '20', 1, 10, '由「炽羽灵凰」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '435', '2165', '640', '3200', '102', '11', '212', 3, '12', '1036', '1038', 30000, '', '5', 1);
INSERT INTO cards VALUES ('1038', '2', '炽羽灵凰·焚天', 'chiyulinghuangfentian', 'http://127.0.0.1:8470/cards/1038.png', 'http://127.0.0.1:8470/cards/1038_s.png', 6, '', 0, '24', 1, 12, '由「炽羽灵凰·涅槃」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '580', '2905', '860', '4300', '102', '11', '212', 4, '12', '1037', '', 0, '', '', 1);
-- Family 13: 青木学徒 (主角卡)
INSERT INTO cards VALUES ('1039', '4', '青木学徒', 'qingmuxuetu', 'http://127.0.0.1:8470/cards/1039.png', 'http://127.0.0.1:8470/cards/1039_s.png', 1, '', 0, '5', 1, 2, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 500, 20, '50', '255', '170', '850', '104', '12', '213', 2, '13', '', '1040', 10000, '', '1', 0);
INSERT INTO cards VALUES ('1040', '4', '青木药师', 'qingmuyaoshi', 'http://127.0.0.1:8470/cards/1040.png', 'http://127.0.0.1:8470/cards/1040_s.png', 2, '', 0, '9', 1, 4, '由「青木学徒」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1000, 30, '90', '440', '295', '1475', '104', '12', '213', 2, '13', '1039', '1041', 15000, '', '1', 0);
INSERT INTO cards VALUES ('1041', '4', '青木神医', 'qingmushenyi', 'http://127.0.0.1:8470/cards/1041.png', 'http://127.0.0.1:8470/cards/1041_s.png', 3, '', 0, '13', 1, 6, '由「青木药师」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '135', '680', '455', '2265', '104', '12', '213', 3, '13', '1040', '', 0, '', '', 0);
-- Family 14: 破军将 (主角卡)
INSERT INTO cards VALUES ('1042', '1', '破军将', 'pojunjiang', 'http://127.0.0.1:8470/cards/1042.png', 'http://127.0.0.1:8470/cards/1042_s.png', 4, '', 0, '18', 1, 8, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 2000, 50, '250', '1240', '730', '3655', '101', '13', '214', 3, '14', '', '1043', 25000, '', '3', 0);
INSERT INTO cards VALUES ('1043', '1', '破军将·陷阵', 'pojunjiangxianzhen', 'http://127.0.0.1:8470/cards/1043.png', 'http://127.0.0.1:8470/cards/1043_s.png', 5, '', 0, '22', 1, 10, '由「破军将」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '345', '1730', '1020', '5090', '101', '13', '214', 3, '14', '1042', '1044', 25000, '1043,1043', '', 0);
INSERT INTO cards VALUES ('1044', '1', '破军将·陷阵+', 'pojunjiangxianzhen', 'http://127.0.0.1:8470/cards/1044.png', 'http://127.0.0.1:8470/cards/1044_s.png', 5, '+', 1, '22', 1, 11, '由「破军将·陷阵」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 70, '380', '1900', '1120', '5595', '101', '13', '214', 3, '14', '1043', '1045', 30000, '1044,1044', '', 0);
INSERT INTO cards VALUES ('1045', '1', '破军将·无双', 'pojunjiangwushuang', 'http://127.0.0.1:8470/cards/1045.png', 'http://127.0.0.1:8470/cards/1045_s.png', 6, '', 0, '26', 1, 12, '由「破军将·陷阵+」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '465', '2320', '1365', '6835', '101', '13', '214', 4, '14', '1044', '', 0, '', '', 0);
-- Family 15: 碧海鲛人 (主角卡)
INSERT INTO cards VALUES ('1046', '3', '碧海鲛人', 'bihaijiaoren', 'http://127.0.0.1:8470/cards/1046.png', 'http://127.0.0.1:8470/cards/1046_s.png', 3, '', 0, '12', 1, 6, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 1500, 40, '185', '920', '380', '1900', '103', '14', '215', 3, '15', '', '1047', 20000, '1046,1046,1046', '', 1);
INSERT INTO cards VALUES ('1047', '3', '碧海鲛人·潮生', 'bihaijiaorenchaosheng', 'http://127.0.0.1:8470/cards/1047.png', 'http://127.0.0.1:8470/cards/1047_s.png', 4, '', 0, '16', 1, 8, '由「碧海鲛人」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '265', '1320', '545', '2730', '103', '14', '215', 3, '15', '1046', '1048', 25000, '1083,1088', '', 1);
INSERT INTO cards VALUES ('1048', '3', '碧海鲛皇', 'bihaijiaohuang', 'http://127.0.0.1:8470/cards/1048.png', 'http://127.0.0.1:8470/cards/1048_s.png', 5, '', 0, '20', 1, 10, '由「碧海鲛人·潮生」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '370', '1840', '760', '3800', '103', '14', '215', 3, '15', '1047', '', 0, '', '', 1);
-- Family 16: 暗夜魔导 (主角卡)
INSERT INTO cards VALUES ('1049', '2', '暗夜魔导', 'anyemodao', 'http://127.0.0.1:8470/cards/1049.png', 'http://127.0.0.1:8470/cards/1049_s.png', 5, '', 0, '21', 1, 10, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2500, 60, '425', '2120', '660', '3295', '102', '15', '201', 3, '16', '', '1050', 30000, '', '5', 0);
INSERT INTO cards VALUES ('1050', '2', '暗夜魔导·深渊', 'anyemodaoshenyuan', 'http://127.0.0.1:8470/cards/1050.png', 'http://127.0.0.1:8470/cards/1050_s.png', 6, '', 0, '25', 1, 12, '由「暗夜魔导」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '570', '2850', '885', '4430', '102', '15', '201', 4, '16', '1049', '1051', 35000, '', '10', 0);
INSERT INTO cards VALUES ('1051', '2', '暗夜魔尊', 'anyemozun', 'http://127.0.0.1:8470/cards/1051.png', 'http://127.0.0.1:8470/cards/1051_s.png', 7, '', 0, '29', 1, 14, '由「暗夜魔导·深渊」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3500, 80, '745', '3715', '1155', '5770', '102', '15', '201', 4, '16', '1050', '', 0, '', '', 0);
-- Family 17: 流云剑童 (主角卡)
INSERT INTO cards VALUES ('1052', '1', '流云剑童', 'liuyunjiantong', 'http://127.0.0.1:8470/cards/1052.png', 'http://127.0.0.1:8470/cards/1052_s.png', 2, '', 0, '10', 1, 4, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1000, 30, '110', '540', '330', '1655', '101', '1', '202', 2, '17', '', '1053', 15000, '', '1', 0);
INSERT INTO cards VALUES ('1053', '1', '流云剑客', 'liuyunjianke', 'http://127.0.0.1:8470/cards/1053.png', 'http://127.0.0.1:8470/cards/1053_s.png', 3, '', 0, '14', 1, 6, '由「流云剑童」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '165', '830', '510', '2545', '101', '1', '202', 3, '17', '1052', '1054', 20000, '1053,1053,1053', '', 0);
INSERT INTO cards VALUES ('1054', '1', '流云剑侠', 'liuyunjianxia', 'http://127.0.0.1:8470/cards/1054.png', 'http://127.0.0.1:8470/cards/1054_s.png', 4, '', 0, '18', 1, 8, '由「流云剑客」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '240', '1195', '730', '3655', '101', '1', '202', 3, '17', '1053', '1055', 25000, '', '3', 0);
INSERT INTO cards VALUES ('1055', '1', '流云剑圣', 'liuyunjiansheng', 'http://127.0.0.1:8470/cards/1055.png', 'http://127.0.0.1:8470/cards/1055_s.png', 5, '', 0, '22', 1, 10, '由「流云剑侠」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '335', '1665', '1020', '5090', '101', '1', '202', 3, '17', '1054', '', 0, '', '', 0);
-- Family 18: 白鹿巫祝 (主角卡)
INSERT INTO cards VALUES ('1056', '4', '白鹿巫祝', 'bailuwuzhu', 'http://127.0.0.1:8470/cards/1056.png', 'http://127.0.0.1:8470/cards/1056_s.png', 3, '', 0, '12', 1, 6, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 1500, 40, '135', '680', '440', '2200', '104', '12', '203', 3, '18', '', '1057', 20000, '1056,1056,1056', '', 0);
INSERT INTO cards VALUES ('1057', '4', '白鹿巫祝·灵语', 'bailuwuzhulingyu', 'http://127.0.0.1:8470/cards/1057.png', 'http://127.0.0.1:8470/cards/1057_s.png', 4, '', 0, '16', 1, 8, '由「白鹿巫祝」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '195', '975', '635', '3165', '104', '12', '203', 3, '18', '1056', '1058', 25000, '', '3', 0);
INSERT INTO cards VALUES ('1058', '4', '白鹿神巫', 'bailushenwu', 'http://127.0.0.1:8470/cards/1058.png', 'http://127.0.0.1:8470/cards/1058_s.png', 5, '', 0, '20', 1, 10, '由「白鹿巫祝·灵语」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '270', '1355', '880', '4400', '104', '12', '203', 3, '18', '1057', '', 0, '', '', 0);
-- Family 19: 血刃 (主角卡)
INSERT INTO cards VALUES ('1059', '5', '血刃', 'xueren', 'http://127.0.0.1:8470/cards/1059.png', 'http://127.0.0.1:8470/cards/1059_s.png', 4, '', 0, '17', 1, 8, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 2000, 50, '350', '1740', '445', '2220', '105', '16', '204', 3, '19', '', '1060', 25000, '1085,1089', '', 1);
INSERT INTO cards VALUES ('1060', '5', '血刃·狂噬', 'xuerenkuangshi', 'http://127.0.0.1:8470/cards/1060.png', 'http://127.0.0.1:8470/cards/1060_s.png', 5, '', 0, '21', 1, 10, '由「血刃」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '485', '2420', '620', '3090', '105', '16', '204', 3, '19', '1059', '1061', 30000, '', '5', 1);
INSERT INTO cards VALUES ('1061', '5', '血刃·修罗', 'xuerenxiuluo', 'http://127.0.0.1:8470/cards/1061.png', 'http://127.0.0.1:8470/cards/1061_s.png', 6, '', 0, '25', 1, 12, '由「血刃·狂噬」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '650', '3250', '830', '4150', '105', '16', '204', 4, '19', '1060', '', 0, '', '', 1);
-- Family 20: 金鬃狮王 (主角卡)
INSERT INTO cards VALUES ('1062', '1', '金鬃狮王', 'jinzongshiwang', 'http://127.0.0.1:8470/cards/1062.png', 'http://127.0.0.1:8470/cards/1062_s.png', 5, '', 0, '22', 1, 10, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2500, 60, '320', '1600', '1020', '5090', '101', '17', '205', 3, '20', '', '1063', 30000, '', '5', 0);
INSERT INTO cards VALUES ('1063', '1', '金鬃狮王·咆哮', 'jinzongshiwangpaoxiao', 'http://127.0.0.1:8470/cards/1063.png', 'http://127.0.0.1:8470/cards/1063_s.png', 6, '', 0, '26', 1, 12, '由「金鬃狮王」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '430', '2150', '1365', '6835', '101', '17', '205', 4, '20', '1062', '1064', 35000, '1063,1063,1063', '', 0);
INSERT INTO cards VALUES ('1064', '1', '金鬃狮神', 'jinzongshishen', 'http://127.0.0.1:8470/cards/1064.png', 'http://127.0.0.1:8470/cards/1064_s.png', 7, '', 0, '30', 1, 14, '由「金鬃狮王·咆哮」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3500, 80, '560', '2800', '1780', '8905', '101', '17', '205', 4, '20', '1063', '', 0, '', '', 0);
-- Family 21: 紫电射手 (主角卡)
INSERT INTO cards VALUES ('1065', '3', '紫电射手', 'zidiansheshou', 'http://127.0.0.1:8470/cards/1065.png', 'http://127.0.0.1:8470/cards/1065_s.png', 3, '', 0, '12', 1, 6, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1500, 40, '190', '940', '380', '1900', '103', '18', '206', 3, '21', '', '1066', 20000, '1065,1065,1065', '', 0);
INSERT INTO cards VALUES ('1066', '3', '紫电射手·惊雷', 'zidiansheshoujinglei', 'http://127.0.0.1:8470/cards/1066.png', 'http://127.0.0.1:8470/cards/1066_s.png', 4, '', 0, '16', 1, 8, '由「紫电射手」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '270', '1350', '545', '2730', '103', '18', '206', 3, '21', '1065', '1067', 25000, '', '3', 0);
INSERT INTO cards VALUES ('1067', '3', '紫电神射', 'zidianshenshe', 'http://127.0.0.1:8470/cards/1067.png', 'http://127.0.0.1:8470/cards/1067_s.png', 5, '', 0, '20', 1, 10, '由「紫电射手·惊雷」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '375', '1875', '760', '3800', '103', '18', '206', 3, '21', '1066', '', 0, '', '', 0);
-- Family 22: 琉璃仙子 (主角卡)
INSERT INTO cards VALUES ('1068', '4', '琉璃仙子', 'liulixianzi', 'http://127.0.0.1:8470/cards/1068.png', 'http://127.0.0.1:8470/cards/1068_s.png', 4, '', 0, '17', 1, 8, '竞技场商店', 'http://127.0.0.1:8470/pages/origin/arena.html', 2000, 50, '190', '955', '650', '3255', '104', '19', '207', 3, '22', '', '1069', 25000, '1089,1083', '', 1);
INSERT INTO cards VALUES ('1069', '4', '琉璃仙子·月华', 'liulixianziyuehua', 'http://127.0.0.1:8470/cards/1069.png', 'http://127.0.0.1:8470/cards/1069_s.png', 5, '', 0, '21', 1, 10, '由「琉璃仙子」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '265', '1330', '905', '4530', '104', '19', '207', 3, '22', '1068', '1070', 30000, '', '5', 1);
INSERT INTO cards VALUES ('1070', '4', '琉璃仙后', 'liulixianhou', 'http://127.0.0.1:8470/cards/1070.png', 'http://127.0.0.1:8470/cards/1070_s.png', 6, '', 0, '25', 1, 12, '由「琉璃仙子·月华」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '360', '1790', '1220', '6090', '104', '19', '207', 4, '22', '1069', '', 0, '', '', 1);
-- Family 23: 黑曜魔像 (主角卡)
INSERT INTO cards VALUES ('1071', '1', '黑曜魔像', 'heiyaomoxiang', 'http://127.0.0.1:8470/cards/1071.png', 'http://127.0.0.1:8470/cards/1071_s.png', 6, '', 0, '26', 1, 12, '公会商店', 'http://127.0.0.1:8470/pages/origin/guild.html', 3000, 70, '455', '2280', '1365', '6835', '101', '6', '208', 4, '23', '', '', 0, '', '', 0);
-- Family 24: 玄冰术士 (主角卡)
INSERT INTO cards VALUES ('1072', '2', '玄冰术士', 'xuanbingshushi', 'http://127.0.0.1:8470/cards/1072.png', 'http://127.0.0.1:8470/cards/1072_s.png', 4, '', 0, '16', 1, 8, '酒馆招募', 'http://127.0.0.1:8470/pages/origin/tavern.html', 2000, 50, '325', '1615', '460', '2300', '102', '8', '209', 3, '24', '', '1073', 25000, '1072,1072,1072', '', 0);
INSERT INTO cards VALUES ('1073', '2', '玄冰术士·霜刃', 'xuanbingshushishuangren', 'http://127.0.0.1:8470/cards/1073.png', 'http://127.0.0.1:8470/cards/1073_s.png', 5, '', 0, '20', 1, 10, '由「玄冰术士」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '450', '2245', '640', '3200', '102', '8', '209', 3, '24', '1072', '1074', 30000, '', '5', 0);
INSERT INTO cards VALUES ('1074', '2', '玄冰法王', 'xuanbingfawang', 'http://127.0.0.1:8470/cards/1074.png', 'http://127.0.0.1:8470/cards/1074_s.png', 6, '', 0, '24', 1, 12, '由「玄冰术士·霜刃」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '605', '3020', '860', '4300', '102', '8', '209', 4, '24', '1073', '', 0, '', '', 0);
-- Family 25: 影舞者 (主角卡)
INSERT INTO cards VALUES ('1075', '5', '影舞者', 'yingwuzhe', 'http://127.0.0.1:8470/cards/1075.png', 'http://127.0.0.1:8470/cards/1075_s.png', 3, '', 0, '13', 1, 6, '限时活动', 'http://127.0.0.1:8470/pages/origin/event.html', 1500, 40, '225', '1120', '310', '1545', '105', '20', '210', 3, '25', '', '1076', 20000, '', '2', 1);
INSERT INTO cards VALUES ('1076', '5', '影舞者·幻步', 'yingwuzhehuanbu', 'http://127.0.0.1:8470/cards/1076.png', 'http://127.0.0.1:8470/cards/1076_s.png', 4, '', 0, '17', 1, 8, '由「影舞者」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '320', '1610', '445', '2220', '105', '20', '210', 3, '25', '1075', '1077', 25000, '1085,1083,1088', '', 1);
INSERT INTO cards VALUES ('1077', '5', '影舞者·千影', 'yingwuzheqianying', 'http://127.0.0.1:8470/cards/1077.png', 'http://127.0.0.1:8470/cards/1077_s.png', 5, '', 0, '21', 1, 10, '由「影舞者·幻步」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '450', '2240', '620', '3090', '105', '20', '210', 3, '25', '1076', '1078', 30000, '1077,1077,1077', '', 1);
INSERT INTO cards VALUES ('1078', '5', '影舞者·无相', 'yingwuzhewuxiang', 'http://127.0.0.1:8470/cards/1078.png', 'http://127.0.0.1:8470/cards/1078_s.png', 6, '', 0, '25', 1, 12, '由「影舞者·千影」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '600', '3010', '830', '4150', '105', '20', '210', 4, '25', '1077', '', 0, '', '', 1);
-- Family 26: 经验精灵 (素材卡)
INSERT INTO cards VALUES ('1079', '6', '经验精灵', 'jingyanjingling', 'http://127.0.0.1:8470/cards/1079.png', 'http://127.0.0.1:8470/cards/1079_s.png', 1, '', 0, '6', 0, 2, '副本掉落', 'http://127.0.0.1:8470/pages/origin/dungeon.html', 500, 20, '20', '90', '50', '240', '', '', '', 2, '26', '', '1080', 10000, '1079,1079,1079', '', 0);
INSERT INTO cards VALUES ('1080', '6', '高级经验精灵', 'gaojijingyanjingling', 'http://127.0.0.1:8470/cards/1080.png', 'http://127.0.0.1:8470/cards/1080_s.png', 2, '', 0, '10', 0, 4, '由「经验精灵」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1000, 30, '30', '160', '85', '415', '', '', '', 2, '26', '1079', '1081', 15000, '1080,1080,1080', '', 0);
INSERT INTO cards VALUES ('1081', '6', '特级经验精灵', 'tejijingyanjingling', 'http://127.0.0.1:8470/cards/1081.png', 'http://127.0.0.1:8470/cards/1081_s.png', 3, '', 0, '14', 0, 6, '由「高级经验精灵」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '50', '245', '125', '635', '', '', '', 3, '26', '1080', '', 0, '', '', 0);
-- Family 27: 金龙幼崽 (素材卡)
INSERT INTO cards VALUES ('1082', '6', '金龙幼崽', 'jinlongyouzai', 'http://127.0.0.1:8470/cards/1082.png', 'http://127.0.0.1:8470/cards/1082_s.png', 3, '', 0, '12', 0, 6, '副本掉落', 'http://127.0.0.1:8470/pages/origin/dungeon.html', 1500, 40, '50', '250', '120', '600', '', '', '', 3, '27', '', '1083', 20000, '1082,1082,1082', '', 0);
INSERT INTO cards VALUES ('1083', '6', '金龙', 'jinlong', 'http://127.0.0.1:8470/cards/1083.png', 'http://127.0.0.1:8470/cards/1083_s.png', 4, '', 0, '16', 0, 8, '由「金龙幼崽」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2000, 50, '70', '360', '170', '860', '', '', '', 3, '27', '1082', '1084', 25000, '1083,1083,1083', '', 0);
INSERT INTO cards VALUES ('1084', '6', '黄金巨龙', 'huangjinjulong', 'http://127.0.0.1:8470/cards/1084.png', 'http://127.0.0.1:8470/cards/1084_s.png', 5, '', 0, '20', 0, 10, '由「金龙」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '100', '500', '240', '1200', '', '', '', 3, '27', '1083', '', 0, '', '', 0);
-- Family 28: 紫晶兽 (素材卡)
INSERT INTO cards VALUES ('1085', '6', '紫晶兽', 'zijingshou', 'http://127.0.0.1:8470/cards/1085.png', 'http://127.0.0.1:8470/cards/1085_s.png', 4, '', 0, '17', 0, 8, '副本掉落', 'http://127.0.0.1:8470/pages/origin/dungeon.html', 2000, 50, '75', '365', '180', '890', '', '', '', 3, '28', '', '1086', 25000, '1085,1085,1085', '', 0);
INSERT INTO cards VALUES ('1086', '6', '紫晶兽王', 'zijingshouwang', 'http://127.0.0.1:8470/cards/1086.png', 'http://127.0.0.1:8470/cards/1086_s.png', 5, '', 0, '21', 0, 10, '由「紫晶兽」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 2500, 60, '100', '510', '245', '1235', '', '', '', 3, '28', '1085', '', 0, '', '', 0);
-- Family 29: 进化石灵 (素材卡)
INSERT INTO cards VALUES ('1087', '6', '进化石灵', 'jinhuashiling', 'http://127.0.0.1:8470/cards/1087.png', 'http://127.0.0.1:8470/cards/1087_s.png', 2, '', 0, '10', 0, 4, '副本掉落', 'http://127.0.0.1:8470/pages/origin/dungeon.html', 1000, 30, '35', '170', '85', '415', '', '', '', 2, '29', '', '1088', 15000, '1087,1087,1087', '', 0);
INSERT INTO cards VALUES ('1088', '6', '进化石灵·晶化', 'jinhuashilingjinghua', 'http://127.0.0.1:8470/cards/1088.png', 'http://127.0.0.1:8470/cards/1088_s.png', 3, '', 0, '14', 0, 6, '由「进化石灵」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 1500, 40, '50', '260', '125', '635', '', '', '', 3, '29', '1087', '', 0, '', '', 0);
-- Family 30: 幻彩灵蝶 (素材卡)
INSERT INTO cards VALUES ('1089', '6', '幻彩灵蝶', 'huancailingdie', 'http://127.0.0.1:8470/cards/1089.png', 'http://127.0.0.1:8470/cards/1089_s.png', 5, '', 0, '20', 0, 10, '副本掉落', 'http://127.0.0.1:8470/pages/origin/dungeon.html', 2500, 60, '95', '480', '240', '1200', '', '', '', 3, '30', '', '1090', 30000, '1089,1089,1089', '', 0);
INSERT INTO cards VALUES ('1090', '6', '幻彩灵蝶·虹翼', 'huancailingdiehongyi', 'http://127.0.0.1:8470/cards/1090.png', 'http://127.0.0.1:8470/cards/1090_s.png', 6, '', 0, '24', 0, 12, '由「幻彩灵蝶」进化获得', 'http://127.0.0.1:8470/pages/origin/evolve.html', 3000, 70, '130', '645', '320', '1610', '', '', '', 4, '30', '1089', '', 0, '', '', 0);

INSERT INTO card_group VALUES (1, ',1,17,', '剑心相映', '苍岚剑姬与流云剑客同时上阵');
INSERT INTO card_group VALUES (2, ',2,24,', '冰火两重', '赤焰与玄冰两系术士同时上阵');
INSERT INTO card_group VALUES (3, ',3,9,', '林间双影', '风语游侠与幽林猎手同时上阵');
INSERT INTO card_group VALUES (4, ',4,11,19,', '暗影之刃', '月影、夜枭与血刃三位影刺同时上阵');
INSERT INTO card_group VALUES (5, ',5,10,18,', '圣光庇护', '晨光、星辉与白鹿三位祭司同时上阵');
INSERT INTO card_group VALUES (6, ',7,12,14,20,23,', '龙骑军团', '五位六星主将同时上阵');
INSERT INTO card_group VALUES (7, ',12,22,', '凤鸣九天', '炽羽灵凰与琉璃仙子同时上阵');
INSERT INTO card_group VALUES (8, ',8,16,', '深渊低语', '霜华女巫与暗夜魔导同时上阵');
INSERT INTO card_group VALUES (9, ',15,21,1,', '海天一色', '碧海鲛人、紫电射手与苍岚剑姬同时上阵');
INSERT INTO card_group VALUES (10, ',6,13,25,2,9,3,', '万象归一', '六个家族的三星卡牌同时上阵');
INSERT INTO card_group VALUES (11, ',23,', '孤勇', '黑曜魔像独自坚守');
INSERT INTO card_group_ex VALUES (1, 1, 4, '全体攻击+5%', '5', 'red');
INSERT INTO card_group_ex VALUES (2, 1, 5, '全体攻击+8%', '8', 'red');
INSERT INTO card_group_ex VALUES (3, 1, 5, '剑士暴击+5%', '5', 'gold');
INSERT INTO card_group_ex VALUES (4, 2, 4, '术士攻击+10%', '10', 'red');
INSERT INTO card_group_ex VALUES (5, 2, 4, '全体生命+5%', '5', 'green');
INSERT INTO card_group_ex VALUES (6, 3, 3, '游侠速度+5%', '5', 'blue');
INSERT INTO card_group_ex VALUES (7, 3, 4, '游侠速度+8%', '8', 'blue');
INSERT INTO card_group_ex VALUES (8, 3, 4, '游侠暴击+5%', '5', 'gold');
INSERT INTO card_group_ex VALUES (9, 4, 4, '影刺攻击+8%', '8', 'red');
INSERT INTO card_group_ex VALUES (10, 4, 5, '影刺攻击+12%', '12', 'red');
INSERT INTO card_group_ex VALUES (11, 4, 5, '全体闪避+5%', '5', 'blue');
INSERT INTO card_group_ex VALUES (12, 4, 5, '首回合怒气+10', '10', 'gold');
INSERT INTO card_group_ex VALUES (13, 5, 5, '全体生命+10%', '10', 'green');
INSERT INTO card_group_ex VALUES (14, 5, 5, '治疗效果+15%', '15', 'green');
INSERT INTO card_group_ex VALUES (15, 6, 6, '全体攻击+15%', '15', 'red');
INSERT INTO card_group_ex VALUES (16, 6, 6, '全体生命+15%', '15', 'green');
INSERT INTO card_group_ex VALUES (17, 6, 6, '全体防御+10%', '10', 'blue');
INSERT INTO card_group_ex VALUES (18, 7, 4, '全体生命+5%', '5', 'green');
INSERT INTO card_group_ex VALUES (19, 7, 5, '全体生命+8%', '8', 'green');
INSERT INTO card_group_ex VALUES (20, 7, 6, '全体生命+12%', '12', 'green');
INSERT INTO card_group_ex VALUES (21, 7, 6, '灼烧伤害+20%', '20', 'orange');
INSERT INTO card_group_ex VALUES (22, 8, 5, '术士攻击+12%', '12', 'purple');
INSERT INTO card_group_ex VALUES (23, 8, 6, '术士攻击+18%', '18', 'purple');
INSERT INTO card_group_ex VALUES (24, 8, 6, '全体速度+5%', '5', 'blue');
INSERT INTO card_group_ex VALUES (25, 9, 3, '游侠攻击+5%', '5', 'red');
INSERT INTO card_group_ex VALUES (26, 9, 4, '游侠攻击+8%', '8', 'red');
INSERT INTO card_group_ex VALUES (27, 9, 5, '游侠攻击+12%', '12', 'red');
INSERT INTO card_group_ex VALUES (28, 9, 5, '全体暴击+5%', '5', 'gold');
INSERT INTO card_group_ex VALUES (29, 10, 3, '全体攻击+10%', '10', 'red');
INSERT INTO card_group_ex VALUES (30, 10, 3, '全体生命+10%', '10', 'green');
INSERT INTO card_group_ex VALUES (31, 11, 6, '黑曜魔像防御+20%', '20', 'blue');

INSERT INTO item VALUES (1, 'M001', '翠玉碎片', 'http://127.0.0.1:8470/items/1.png', '1');
INSERT INTO item VALUES (2, 'M002', '翠玉原石', 'http://127.0.0.1:8470/items/2.png', '1');
INSERT INTO item VALUES (3, 'M003', '翠玉灵髓', 'http://127.0.0.1:8470/items/3.png', '1');
INSERT INTO item VALUES (4, 'M004', '翠玉徽记', 'http://127.0.0.1:8470/items/4.png', '1');
INSERT INTO item VALUES (5, 'M005', '赤金矿砂', 'http://127.0.0.1:8470/items/5.png', '2');
INSERT INTO item VALUES (6, 'M006', '赤金锭', 'http://127.0.0.1:8470/items/6.png', '2');
INSERT INTO item VALUES (7, 'M007', '赤金护符', 'http://127.0.0.1:8470/items/7.png', '2');
INSERT INTO item VALUES (8, 'M008', '赤金纹章', 'http://127.0.0.1:8470/items/8.png', '2');
INSERT INTO item VALUES (9, 'M009', '赤金王冠', 'http://127.0.0.1:8470/items/9.png', '2');
INSERT INTO item VALUES (10, 'M010', '星辉尘', 'http://127.0.0.1:8470/items/10.png', '3');
INSERT INTO item VALUES (11, 'M011', '星辉石', 'http://127.0.0.1:8470/items/11.png', '3');
INSERT INTO item VALUES (12, 'M012', '星辉之泪', 'http://127.0.0.1:8470/items/12.png', '3');
INSERT INTO item VALUES (13, 'M013', '星辉羽翼', 'http://127.0.0.1:8470/items/13.png', '3');
INSERT INTO item VALUES (14, 'M014', '星辉权杖', 'http://127.0.0.1:8470/items/14.png', '3');
INSERT INTO item VALUES (15, 'M015', '龙鳞片', 'http://127.0.0.1:8470/items/15.png', '4');
INSERT INTO item VALUES (16, 'M016', '龙牙', 'http://127.0.0.1:8470/items/16.png', '4');
INSERT INTO item VALUES (17, 'M017', '龙角', 'http://127.0.0.1:8470/items/17.png', '4');
INSERT INTO item VALUES (18, 'M018', '秘银丝', 'http://127.0.0.1:8470/items/18.png', '5');
INSERT INTO item VALUES (19, 'M019', '秘银块', 'http://127.0.0.1:8470/items/19.png', '5');
INSERT INTO item VALUES (20, 'M020', '秘银齿轮', 'http://127.0.0.1:8470/items/20.png', '5');
INSERT INTO item VALUES (21, 'M021', '秘银符文', 'http://127.0.0.1:8470/items/21.png', '5');
INSERT INTO item VALUES (22, 'M022', '秘银核心', 'http://127.0.0.1:8470/items/22.png', '5');
INSERT INTO item VALUES (23, 'M023', '秘银圣杯', 'http://127.0.0.1:8470/items/23.png', '5');
INSERT INTO item VALUES (24, 'M024', '神话残卷', 'http://127.0.0.1:8470/items/24.png', '10');
INSERT INTO item VALUES (25, 'M025', '神话之心', 'http://127.0.0.1:8470/items/25.png', '10');

INSERT INTO pass VALUES (1, '峡谷入口', '1', 800, 400, 8, 1, '');
INSERT INTO pass VALUES (2, '断崖栈道', '1', 1000, 500, 8, 1, '');
INSERT INTO pass VALUES (3, '风蚀石林', '1', 1500, 750, 10, 2, 'http://127.0.0.1:8470/pages/pass/3.html');
INSERT INTO pass VALUES (4, '落日王座', '1', 2200, 1100, 10, 2, 'http://127.0.0.1:8470/pages/pass/4.html');
INSERT INTO pass VALUES (5, '落日王座', '1', 3500, 1750, 12, 3, 'http://127.0.0.1:8470/pages/pass/5.html');
INSERT INTO pass VALUES (6, '林间小径', '2', 1200, 600, 8, 1, '');
INSERT INTO pass VALUES (7, '雾林深处', '2', 1600, 800, 8, 1, '');
INSERT INTO pass VALUES (8, '古树之根', '2', 2000, 1000, 10, 2, 'http://127.0.0.1:8470/pages/pass/8.html');
INSERT INTO pass VALUES (9, '雾林深处', '2', 2600, 1300, 10, 2, 'http://127.0.0.1:8470/pages/pass/9.html');
INSERT INTO pass VALUES (10, '精灵祭坛', '2', 4000, 2000, 12, 3, 'http://127.0.0.1:8470/pages/pass/10.html');
INSERT INTO pass VALUES (11, '熔岩通道', '3', 2000, 1000, 8, 1, '');
INSERT INTO pass VALUES (12, '火山口', '3', 2400, 1200, 8, 1, '');
INSERT INTO pass VALUES (13, '炎魔巢穴', '3', 3000, 1500, 10, 2, 'http://127.0.0.1:8470/pages/pass/13.html');
INSERT INTO pass VALUES (14, '要塞大门', '3', 3600, 1800, 10, 2, '');
INSERT INTO pass VALUES (15, '熔岩之主', '3', 5000, 2500, 12, 3, 'http://127.0.0.1:8470/pages/pass/15.html');
INSERT INTO pass VALUES (16, '云端阶梯', '4', 3000, 1500, 8, 1, '');
INSERT INTO pass VALUES (17, '浮空庭院', '4', 3800, 1900, 10, 2, 'http://127.0.0.1:8470/pages/pass/17.html');
INSERT INTO pass VALUES (18, '风暴回廊', '4', 4500, 2250, 10, 2, 'http://127.0.0.1:8470/pages/pass/18.html');
INSERT INTO pass VALUES (19, '天空神殿', '4', 6000, 3000, 12, 3, 'http://127.0.0.1:8470/pages/pass/19.html');
INSERT INTO pass VALUES (20, '苍穹之巅', '4', 8000, 4000, 12, 3, 'http://127.0.0.1:8470/pages/pass/20.html');

INSERT INTO pass_item VALUES (1, 1, 1);
INSERT INTO pass_item VALUES (2, 1, 2);
INSERT INTO pass_item VALUES (3, 1, 6);
INSERT INTO pass_item VALUES (4, 2, 2);
INSERT INTO pass_item VALUES (5, 2, 3);
INSERT INTO pass_item VALUES (6, 3, 3);
INSERT INTO pass_item VALUES (7, 3, 11);
INSERT INTO pass_item VALUES (8, 4, 4);
INSERT INTO pass_item VALUES (9, 4, 5);
INSERT INTO pass_item VALUES (10, 5, 6);
INSERT INTO pass_item VALUES (11, 5, 7);
INSERT INTO pass_item VALUES (12, 6, 7);
INSERT INTO pass_item VALUES (13, 6, 8);
INSERT INTO pass_item VALUES (14, 6, 12);
INSERT INTO pass_item VALUES (15, 7, 7);
INSERT INTO pass_item VALUES (16, 7, 9);
INSERT INTO pass_item VALUES (17, 8, 8);
INSERT INTO pass_item VALUES (18, 8, 10);
INSERT INTO pass_item VALUES (19, 9, 10);
INSERT INTO pass_item VALUES (20, 9, 13);
INSERT INTO pass_item VALUES (21, 10, 11);
INSERT INTO pass_item VALUES (22, 10, 13);
INSERT INTO pass_item VALUES (23, 11, 12);
INSERT INTO pass_item VALUES (24, 11, 16);
INSERT INTO pass_item VALUES (25, 12, 13);
INSERT INTO pass_item VALUES (26, 12, 17);
INSERT INTO pass_item VALUES (27, 13, 15);
INSERT INTO pass_item VALUES (28, 13, 18);
INSERT INTO pass_item VALUES (29, 14, 15);
INSERT INTO pass_item VALUES (30, 14, 19);
INSERT INTO pass_item VALUES (31, 15, 11);
INSERT INTO pass_item VALUES (32, 15, 14);
INSERT INTO pass_item VALUES (33, 16, 13);
INSERT INTO pass_item VALUES (34, 16, 14);
INSERT INTO pass_item VALUES (35, 17, 15);
INSERT INTO pass_item VALUES (36, 18, 16);
INSERT INTO pass_item VALUES (37, 18, 17);
INSERT INTO pass_item VALUES (38, 19, 17);
INSERT INTO pass_item VALUES (39, 19, 18);
INSERT INTO pass_item VALUES (40, 20, 18);
INSERT INTO pass_item VALUES (41, 20, 19);
INSERT INTO pass_item VALUES (42, 21, 19);
INSERT INTO pass_item VALUES (43, 22, 19);
INSERT INTO pass_item VALUES (44, 22, 20);
INSERT INTO pass_item VALUES (45, 23, 20);
INSERT INTO pass_item VALUES (46, 23, 3);
INSERT INTO pass_item VALUES (47, 24, 20);

INSERT INTO pass_zisha VALUES (1, 2, '刷金龙幼崽', 'http://127.0.0.1:8470/pages/farm/1.html');
INSERT INTO pass_zisha VALUES (2, 2, '刷经验精灵', '');
INSERT INTO pass_zisha VALUES (3, 7, '刷进化石灵', 'http://127.0.0.1:8470/pages/farm/3.html');
INSERT INTO pass_zisha VALUES (4, 9, '刷紫晶兽', 'http://127.0.0.1:8470/pages/farm/4.html');
INSERT INTO pass_zisha VALUES (5, 13, '刷幻彩灵蝶', 'http://127.0.0.1:8470/pages/farm/5.html');
INSERT INTO pass_zisha VALUES (6, 13, '刷高级经验精灵', '');
INSERT INTO pass_zisha VALUES (7, 19, '刷黄金巨龙', 'http://127.0.0.1:8470/pages/farm/7.html');
INSERT INTO pass_zisha VALUES (8, 5, '刷紫晶兽王', 'http://127.0.0.1:8470/pages/farm/8.html');

COMMIT;
