-- Stored procedures the program calls, and the triggers that keep derived columns.
-- Every statement ends with a line holding only "/" (see schema/README.md).
-- Each procedure ends with SUSPEND, so both "execute procedure P(...)" and
-- "select * from P(...)" return its one row of outputs.

CREATE EXCEPTION E_NO_COUNTER 'Няма брояч за номериране с такъв номер!!!'
/

-- ADDCOMPDESCR (CDESCR) -> CDID: the key of the workstation description in
-- COMPDESCR; a description not seen before is added with a key from COMPDESCR_ID_GEN.
-- The same text always gives the same key.
CREATE PROCEDURE ADDCOMPDESCR (CDESCR VARCHAR(250))
RETURNS (CDID INTEGER)
AS
BEGIN
  CDID = NULL;
  SELECT FIRST 1 CD_ID FROM COMPDESCR
    WHERE CD_STR = :CDESCR OR (CD_STR IS NULL AND :CDESCR IS NULL)
    ORDER BY CD_ID
    INTO :CDID;
  IF (CDID IS NULL) THEN
  BEGIN
    CDID = GEN_ID(COMPDESCR_ID_GEN, 1);
    INSERT INTO COMPDESCR (CD_ID, CD_STR) VALUES (:CDID, :CDESCR);
  END
  SUSPEND;
END
/

-- GROUPCHECK (AGROUPID, ATABLE, ATABLEID, AONLYCHECK) -> RESULT: 1 when the record
-- ATABLEID of table ATABLE (compared in upper case) was already marked in history
-- group AGROUPID, else 0. With AONLYCHECK 0 an unmarked record is marked at the same
-- time, so the next call for it answers 1: a record is written to its history table
-- once per group. A group of 0 or less is never marked (answer 0).
CREATE PROCEDURE GROUPCHECK (AGROUPID INTEGER, ATABLE VARCHAR(64), ATABLEID INTEGER, AONLYCHECK INTEGER)
RETURNS (RESULT INTEGER)
AS
BEGIN
  RESULT = 0;
  IF (AGROUPID > 0) THEN
  BEGIN
    IF (EXISTS (SELECT 1 FROM HISTORY_GROUPCHECK
                WHERE HGC_GROUP = :AGROUPID AND HGC_TABLE = UPPER(:ATABLE)
                  AND HGC_TABLEID = :ATABLEID)) THEN
      RESULT = 1;
    ELSE IF (COALESCE(AONLYCHECK, 0) = 0) THEN
      INSERT INTO HISTORY_GROUPCHECK (HGC_GROUP, HGC_TABLE, HGC_TABLEID)
        VALUES (:AGROUPID, UPPER(:ATABLE), :ATABLEID);
  END
  SUSPEND;
END
/

-- GET_PREFIX_NUMBER (NUM_ID) -> RESULT: the next number of counter NUM_ID of
-- NUMKINDDOC_NOM. NUMKIND_VALUE goes up by one and the new value is the number,
-- written in decimal after NUMKIND_PREFIX when NUMKIND_USEPREFIX is "Y" (no separator:
-- a prefix that wants one includes it). The update locks the counter's row, so two
-- calls never give the same number; an unknown counter raises E_NO_COUNTER.
CREATE PROCEDURE GET_PREFIX_NUMBER (NUM_ID INTEGER)
RETURNS (RESULT VARCHAR(40))
AS
  DECLARE V INTEGER;
  DECLARE P VARCHAR(10);
  DECLARE U CHAR(1);
BEGIN
  UPDATE NUMKINDDOC_NOM SET NUMKIND_VALUE = COALESCE(NUMKIND_VALUE, 0) + 1
    WHERE NUMKIND_ID = :NUM_ID
    RETURNING NUMKIND_VALUE, NUMKIND_PREFIX, NUMKIND_USEPREFIX INTO :V, :P, :U;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_NO_COUNTER;
  IF (U = 'Y') THEN
    RESULT = COALESCE(TRIM(P), '') || V;
  ELSE
    RESULT = '' || V;
  SUSPEND;
END
/

-- GETVERDIRNUM -> VERSIONNUMBER, VERSIONDIR: a new version number from
-- VERSION_NUMBER_GEN (never repeated) and its storage folder number: versions
-- 1-1000 in folder 1, 1001-2000 in folder 2, and so on.
CREATE PROCEDURE GETVERDIRNUM
RETURNS (VERSIONNUMBER INTEGER, VERSIONDIR INTEGER)
AS
BEGIN
  VERSIONNUMBER = GEN_ID(VERSION_NUMBER_GEN, 1);
  VERSIONDIR = (VERSIONNUMBER - 1 - MOD(VERSIONNUMBER - 1, 1000)) / 1000 + 1;
  SUSPEND;
END
/

-- FIRMS.F_CLEARNAME is always AClearStr(F_NAME), whatever the program writes.
CREATE TRIGGER FIRMS_CLEARNAME FOR FIRMS
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.F_CLEARNAME = ACLEARSTR(NEW.F_NAME);
END
/
