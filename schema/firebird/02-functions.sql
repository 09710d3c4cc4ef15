-- Pure functions used inside statements: AClearStr, AStripTime, ALeftIDSort.
-- Every statement ends with a line holding only "/" (see schema/README.md).
-- Session variables need nothing here: the program sets them with
-- rdb$set_context('USER_SESSION', name, value) and reads them with rdb$get_context.

-- AClearStr (text) -> text: the comparison form of a text. Removes each of
-- space ! " # ' * + , - . / : ; ? \ _ and upper-cases by the code page 1251 rules
-- (a-z, the Cyrillic small letters 0xE0-0xFF and the fifteen small letters of
-- 0x83-0xBF map to their capitals); every other byte stays as it is. NULL gives NULL.
-- UPPER of the WIN1251 collation gives exactly that mapping for every byte except
-- 0x98, which has no character in the code page; that byte is kept aside and put back.
CREATE FUNCTION ACLEARSTR (S VARCHAR(8000) CHARACTER SET WIN1251)
RETURNS VARCHAR(8000) CHARACTER SET WIN1251
AS
  DECLARE T VARCHAR(8000) CHARACTER SET WIN1251 COLLATE WIN1251;
  DECLARE R VARCHAR(8000) CHARACTER SET WIN1251 COLLATE WIN1251 = '';
  DECLARE HOLE CHAR(1) CHARACTER SET WIN1251;
  DECLARE P INTEGER;
BEGIN
  IF (S IS NULL) THEN
    RETURN NULL;
  T = S;
  T = REPLACE(T, ' ', '');
  T = REPLACE(T, '!', '');
  T = REPLACE(T, '"', '');
  T = REPLACE(T, '#', '');
  T = REPLACE(T, '''', '');
  T = REPLACE(T, '*', '');
  T = REPLACE(T, '+', '');
  T = REPLACE(T, ',', '');
  T = REPLACE(T, '-', '');
  T = REPLACE(T, '.', '');
  T = REPLACE(T, '/', '');
  T = REPLACE(T, ':', '');
  T = REPLACE(T, ';', '');
  T = REPLACE(T, '?', '');
  T = REPLACE(T, '\', '');
  T = REPLACE(T, '_', '');
  HOLE = ASCII_CHAR(152);
  P = POSITION(HOLE IN T);
  WHILE (P > 0) DO
  BEGIN
    R = R || UPPER(SUBSTRING(T FROM 1 FOR P - 1)) || HOLE;
    T = SUBSTRING(T FROM P + 1);
    P = POSITION(HOLE IN T);
  END
  RETURN R || UPPER(T);
END
/

-- AStripTime (date and time) -> the same day at 00:00. NULL gives NULL.
CREATE FUNCTION ASTRIPTIME (D DATE)
RETURNS DATE
AS
BEGIN
  IF (D IS NULL) THEN
    RETURN NULL;
  RETURN CAST(EXTRACT(YEAR FROM D) || '-' || EXTRACT(MONTH FROM D) || '-' || EXTRACT(DAY FROM D) AS DATE);
END
/

-- ALeftIDSort (document number) -> a sort key: the leading digits of the trimmed
-- number left-padded with "0" to at least 20 characters, followed by the rest of
-- the number as it is. "9/2020" sorts before "10/2020"; a number without leading
-- digits gets 20 zeros in front, so such numbers sort first, by their text. NULL gives NULL.
CREATE FUNCTION ALEFTIDSORT (S VARCHAR(250) CHARACTER SET WIN1251)
RETURNS VARCHAR(300) CHARACTER SET WIN1251
AS
  DECLARE T VARCHAR(250) CHARACTER SET WIN1251;
  DECLARE N INTEGER = 0;
BEGIN
  IF (S IS NULL) THEN
    RETURN NULL;
  T = TRIM(S);
  WHILE (N < CHAR_LENGTH(T) AND SUBSTRING(T FROM N + 1 FOR 1) BETWEEN '0' AND '9') DO
    N = N + 1;
  IF (N >= 20) THEN
    RETURN T;
  RETURN LPAD(SUBSTRING(T FROM 1 FOR N), 20, '0') || SUBSTRING(T FROM N + 1);
END
/
