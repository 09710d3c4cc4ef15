-- Data every new database starts with: system strings, the action catalogue,
-- history types, numbering counters and a small demonstration set of code-list values.
-- The same statements run on both servers (single-quoted strings only).
-- Every statement ends with a line holding only "/" (see schema/README.md).

-- System strings with their defaults. String 0 is the database version: the admin
-- tool replaces @VERSION@ with the contents of the VERSION file. No password is
-- stored here: the FTP password (12) stays unset, so the program's default applies.
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (0, '@VERSION@')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (3, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (4, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (10, '127.0.0.1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (11, 'anonymous')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (13, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (15, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (20, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (22, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (23, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (24, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (25, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (26, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (27, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (29, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (31, 'Y')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (32, '2')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (33, '0.7')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (34, '1.4')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (35, '50')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (36, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (37, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (38, '0')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (39, '1')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (40, '%s')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (41, '%s')
/
INSERT INTO SYSTEM_STRINGS (SYS_ID, SYS_STR) VALUES (50, '-1')
/

-- The action catalogue: codes and texts as the program lists them.
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1, 'Регистриране в системата')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2, 'Излизане от системата')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (3, 'Редактирани настройки')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (4, 'Редактиране на номенклатури')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1101, 'Добавяне в регистър фирми')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1102, 'Редактиране на регистър фирми')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1201, 'Добавяне в регистър обекти')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1202, 'Редактиране на регистър обекти')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1203, 'Добавяне на рег. за търговски обект')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1204, 'Редактиране на рег. за търговски обект')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1205, 'Принтиране на рег. за търговски обект')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1206, 'Прекратяване на рег. за търговски обект')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1301, 'Добавяне на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1302, 'Редактиране на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1303, 'Принтиране на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1304, 'Прекратяване на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1305, 'Възстановяване на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1306, 'Изтриване на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1307, 'Разглеждане на регистър разрешителни')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1401, 'Добавяне на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1402, 'Редактиране на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1403, 'Принтиране на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1404, 'Отказ за издаване на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1405, 'Изтриване на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1406, 'Прекратяване на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1407, 'Възстановяване на вр. разрешение')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1408, 'Разглеждане на регистър вр. разрешения')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1501, 'Добавяне на уведомление')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1502, 'Редактиране на уведомление')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1503, 'Принтиране на уведомление')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1504, 'Прекратяване на разрешително')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1505, 'Възстановяване на уведомление')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1506, 'Изтриване на уведомление')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1507, 'Разглеждане на регистър уведомления')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1601, 'Добавяне на заявка за плащане')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1602, 'Редактиране на заявка за плащане')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1603, 'Анулиране на заявка за плащане')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1604, 'Премахване на заявка за плащане')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1605, 'Плащане на заявка')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1701, 'Добавяне на шаблон')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1702, 'Редактиране на шаблон')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1703, 'Смяна на заявка')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1704, 'Смяна на шаблон')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1705, 'Изтриване шаблон')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1801, 'Добавяне на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1802, 'Редактиране на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1803, 'Принтиране на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1804, 'Прекратяване на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1805, 'Възстановяване на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1806, 'Изтриване на категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1807, 'Разглеждане на регистър категоризация')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1901, 'Добавяне на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1902, 'Редактиране на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1903, 'Принтиране на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1904, 'Прекратяване на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1905, 'Възстановяване на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (1906, 'Изтриване на превозно средство')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2001, 'Добавяне на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2002, 'Редактиране на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2003, 'Принтиране на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2004, 'Прекратяване на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2005, 'Възстановяване на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2006, 'Изтриване на разрешително за таксиметров превоз.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2007, 'Разглеждане на регистър таксита.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2101, 'Добавяне на регистрация за отдаване на стая или апартамент .')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2102, 'Редактиране на регистрация за отдаване на стая или апартамент.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2103, 'Принтиране на регистрация за отдаване на стая или апартамент.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2104, 'Разглеждане на регистър регистрации за отдаване на стая или апартамент.')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2201, 'Добавяне на оригинал')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2202, 'Скриване на оригинал')
/
INSERT INTO ACTIONTYPE (ID, ACTIONTEXT) VALUES (2203, 'Възстановяване на оригинал')
/

-- History types.
INSERT INTO HISTORY_TYPES (ID, HT_TEXT) VALUES (1, 'Добавяне')
/
INSERT INTO HISTORY_TYPES (ID, HT_TEXT) VALUES (2, 'Промяна')
/
INSERT INTO HISTORY_TYPES (ID, HT_TEXT) VALUES (3, 'Изтриване')
/
INSERT INTO HISTORY_TYPES (ID, HT_TEXT) VALUES (4, 'Промяна в обстоятелства')
/

-- Document numbering counters, one per register (96-seed-sequences moves the generator past them).
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (1, 'Р-', 'Y', 'T', 0)
/
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (2, 'ВР-', 'Y', 'T', 0)
/
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (3, 'У-', 'Y', 'T', 0)
/
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (4, 'К-', 'Y', 'T', 0)
/
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (5, 'Т-', 'Y', 'T', 0)
/
INSERT INTO NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, NUMKIND_VALUE) VALUES (6, 'РГ-', 'Y', 'T', 0)
/

-- A small demonstration set of code-list values.
INSERT INTO OBL_KL (OBL_ID, OBL_TEXT) VALUES (1, 'Варна')
/
INSERT INTO OBL_KL (OBL_ID, OBL_TEXT) VALUES (2, 'Пловдив')
/
INSERT INTO OBL_KL (OBL_ID, OBL_TEXT) VALUES (3, 'София-град')
/
INSERT INTO CITY_KL (CK_ID, CK_TEXT) VALUES (1, 'гр. Варна')
/
INSERT INTO CITY_KL (CK_ID, CK_TEXT) VALUES (2, 'гр. Аксаково')
/
INSERT INTO CITY_KL (CK_ID, CK_TEXT) VALUES (3, 'с. Тополи')
/
INSERT INTO CITY_KL (CK_ID, CK_TEXT) VALUES (4, 'гр. Пловдив')
/
INSERT INTO CITY_KL (CK_ID, CK_TEXT) VALUES (5, 'гр. София')
/
INSERT INTO JK_KL (JK_ID, JK_TEXT) VALUES (1, 'ж.к. Младост')
/
INSERT INTO JK_KL (JK_ID, JK_TEXT) VALUES (2, 'кв. Аспарухово')
/
INSERT INTO JK_KL (JK_ID, JK_TEXT) VALUES (3, 'ж.к. Чайка')
/
INSERT INTO UL_KL (UL_ID, UL_TEXT) VALUES (1, 'ул. Г. Раковски')
/
INSERT INTO UL_KL (UL_ID, UL_TEXT) VALUES (2, 'ул. Витоша')
/
INSERT INTO UL_KL (UL_ID, UL_TEXT) VALUES (3, 'бул. Княз Борис I')
/
INSERT INTO UL_KL (UL_ID, UL_TEXT) VALUES (4, 'ул. Драган Цанков')
/
INSERT INTO UL_KL (UL_ID, UL_TEXT) VALUES (5, 'бул. Сливница')
/
INSERT INTO ZONES (Z_ID, Z_TXT) VALUES (1, 'Централна градска част')
/
INSERT INTO ZONES (Z_ID, Z_TXT) VALUES (2, 'Първа зона')
/
INSERT INTO ZONES (Z_ID, Z_TXT) VALUES (3, 'Втора зона')
/
INSERT INTO OBJTYPE_NOM (OT_ID, OT_TEXT) VALUES (1, 'Магазин')
/
INSERT INTO OBJTYPE_NOM (OT_ID, OT_TEXT) VALUES (2, 'Ресторант')
/
INSERT INTO OBJTYPE_NOM (OT_ID, OT_TEXT) VALUES (3, 'Кафе-аператив')
/
INSERT INTO OBJTYPE_NOM (OT_ID, OT_TEXT) VALUES (4, 'Павилион')
/
INSERT INTO OBJTYPE_NOM (OT_ID, OT_TEXT) VALUES (5, 'Хотел')
/
INSERT INTO LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) VALUES (1, 'Разрешително за търговска дейност', 1)
/
INSERT INTO LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) VALUES (2, 'Разрешително за удължено работно време', 1)
/
INSERT INTO TP_KL (TK_ID, TK_TEXT, TK_NUMKIND) VALUES (1, 'Търговия на открито', 2)
/
INSERT INTO TP_KL (TK_ID, TK_TEXT, TK_NUMKIND) VALUES (2, 'Маси на открито', 2)
/
INSERT INTO TP_KL (TK_ID, TK_TEXT, TK_NUMKIND) VALUES (3, 'Информационна табела', 2)
/
INSERT INTO NOTICETYPE (NOTICETYPE_ID, NOTICETYPE_TEXT, NOTICETYPE_NUMKIND) VALUES (1, 'Уведомление за откриване на обект', 3)
/
INSERT INTO NOTICETYPE (NOTICETYPE_ID, NOTICETYPE_TEXT, NOTICETYPE_NUMKIND) VALUES (2, 'Уведомление за промяна', 3)
/
INSERT INTO KAT_KL (KAT_ID, KAT_TEXT, KAT_NUMKIND) VALUES (1, 'Една звезда', 4)
/
INSERT INTO KAT_KL (KAT_ID, KAT_TEXT, KAT_NUMKIND) VALUES (2, 'Две звезди', 4)
/
INSERT INTO KAT_KL (KAT_ID, KAT_TEXT, KAT_NUMKIND) VALUES (3, 'Три звезди', 4)
/
INSERT INTO TAXITYPE (TAXITYPE_ID, TAXITYPE_TEXT, TAXITYPE_NUMKIND) VALUES (1, 'Таксиметров превоз на пътници', 5)
/
INSERT INTO ROOMREG_TYPE (RRT_ID, RRT_TEXT, RRT_NUMKIND) VALUES (1, 'Стаи за гости', 6)
/
INSERT INTO ROOMREG_TYPE (RRT_ID, RRT_TEXT, RRT_NUMKIND) VALUES (2, 'Апартаменти за гости', 6)
/
INSERT INTO CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) VALUES (1, 'Продажба на алкохол', 3)
/
INSERT INTO CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) VALUES (2, 'Продажба на тютюневи изделия', 3)
/
INSERT INTO CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) VALUES (3, 'Музикално озвучаване', 3)
/
INSERT INTO CARMARK (CARMARK_ID, CARMARK_TEXT) VALUES (1, 'Шкода')
/
INSERT INTO CARMARK (CARMARK_ID, CARMARK_TEXT) VALUES (2, 'Дачия')
/
INSERT INTO CARMARK (CARMARK_ID, CARMARK_TEXT) VALUES (3, 'Тойота')
/
INSERT INTO CARMODEL (CARMODEL_ID, CARMODEL_TEXT, CARMODEL_CARMARKID) VALUES (1, 'Октавия', 1)
/
INSERT INTO CARMODEL (CARMODEL_ID, CARMODEL_TEXT, CARMODEL_CARMARKID) VALUES (2, 'Логан', 2)
/
INSERT INTO CARMODEL (CARMODEL_ID, CARMODEL_TEXT, CARMODEL_CARMARKID) VALUES (3, 'Корола', 3)
/
