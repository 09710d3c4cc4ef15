-- Pure functions used inside statements: AClearStr, AStripTime, ALeftIDSort;
-- the session variables of schema sv; the date style of the database.
-- Every statement ends with a line holding only "/" (see schema/README.md).

-- Dates travel as text "dd.mm.yyyy" in the program's statements: read them day first.
-- Needs the database's owner; anyone else gets a notice and must set it by hand.
DO $$
BEGIN
  EXECUTE format('ALTER DATABASE %I SET DateStyle = %L', current_database(), 'ISO, DMY');
EXCEPTION WHEN insufficient_privilege THEN
  RAISE NOTICE 'DateStyle not set: run ALTER DATABASE ... SET DateStyle = ''ISO, DMY'' as its owner';
END
$$
/

-- Session variables: sv.set(name, value) keeps value for the rest of the session
-- (and returns it); sv.get(name) returns it, NULL when it was never set.
CREATE SCHEMA sv
/

CREATE FUNCTION sv.set(name varchar, value varchar) RETURNS varchar
LANGUAGE sql VOLATILE AS $$
  SELECT set_config('sv.' || name, value, false)
$$
/

CREATE FUNCTION sv.get(name varchar) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT current_setting('sv.' || name, true)
$$
/

-- AClearStr (text) -> text: the comparison form of a text. Removes each of
-- space ! " # ' * + , - . / : ; ? \ _ and upper-cases by the code page 1251 rules
-- (a-z, the Cyrillic small letters 0xE0-0xFF and the fifteen small letters of
-- 0x83-0xBF map to their capitals); every other byte stays as it is. NULL gives NULL.
-- The character lists are written with chr() (bytes of the WIN1251 database), so the
-- result does not depend on the server's locale or on how this file is transcoded.
CREATE FUNCTION aclearstr(s varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT translate(s,
    'abcdefghijklmnopqrstuvwxyz'
      || chr(224) || chr(225) || chr(226) || chr(227) || chr(228) || chr(229) || chr(230) || chr(231)
      || chr(232) || chr(233) || chr(234) || chr(235) || chr(236) || chr(237) || chr(238) || chr(239)
      || chr(240) || chr(241) || chr(242) || chr(243) || chr(244) || chr(245) || chr(246) || chr(247)
      || chr(248) || chr(249) || chr(250) || chr(251) || chr(252) || chr(253) || chr(254) || chr(255)
      || chr(184) || chr(144) || chr(131) || chr(154) || chr(156) || chr(157) || chr(158) || chr(159)
      || chr(162) || chr(188) || chr(180) || chr(186) || chr(179) || chr(191) || chr(190)
      || ' !"#''*+,-./:;?\_',
    'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
      || chr(192) || chr(193) || chr(194) || chr(195) || chr(196) || chr(197) || chr(198) || chr(199)
      || chr(200) || chr(201) || chr(202) || chr(203) || chr(204) || chr(205) || chr(206) || chr(207)
      || chr(208) || chr(209) || chr(210) || chr(211) || chr(212) || chr(213) || chr(214) || chr(215)
      || chr(216) || chr(217) || chr(218) || chr(219) || chr(220) || chr(221) || chr(222) || chr(223)
      || chr(168) || chr(128) || chr(129) || chr(138) || chr(140) || chr(141) || chr(142) || chr(143)
      || chr(161) || chr(163) || chr(165) || chr(170) || chr(178) || chr(175) || chr(189))
$$
/

-- AStripTime (date and time) -> the same day at 00:00. NULL gives NULL.
CREATE FUNCTION astriptime(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT date_trunc('day', d)
$$
/

-- ALeftIDSort (document number) -> a sort key: the leading digits of the trimmed
-- number left-padded with "0" to at least 20 characters, followed by the rest of
-- the number as it is. "9/2020" sorts before "10/2020"; a number without leading
-- digits gets 20 zeros in front, so such numbers sort first, by their text. NULL gives NULL.
CREATE FUNCTION aleftidsort(s varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE
    WHEN length(substring(btrim(s) from '^[0-9]*')) >= 20 THEN btrim(s)
    ELSE lpad(substring(btrim(s) from '^[0-9]*'), 20, '0') || substring(btrim(s) from '^[0-9]*(.*)$')
  END
$$
/
