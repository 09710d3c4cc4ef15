-- Stored procedures the program calls, and the triggers that keep derived columns.
-- Every statement ends with a line holding only "/" (see schema/README.md).
-- A procedure is a function with OUT parameters: "select * from p(...)" returns its
-- outputs by name (CDID, RESULT, ...); "select p(...)" returns the single output in
-- one column named after the function. Integer inputs are bigint so that a call
-- resolves whether the client sends its parameters as int4, int8 or untyped.

-- ADDCOMPDESCR (CDESCR) -> CDID: the key of the workstation description in
-- COMPDESCR; a description not seen before is added with a key from COMPDESCR_ID_GEN.
-- The same text always gives the same key.
CREATE FUNCTION addcompdescr(cdescr varchar, OUT cdid integer)
LANGUAGE plpgsql AS $$
BEGIN
  SELECT cd_id INTO cdid FROM compdescr
    WHERE cd_str IS NOT DISTINCT FROM cdescr ORDER BY cd_id LIMIT 1;
  IF cdid IS NULL THEN
    cdid := nextval('compdescr_id_gen');
    INSERT INTO compdescr (cd_id, cd_str) VALUES (cdid, cdescr);
  END IF;
END
$$
/

-- GROUPCHECK (AGROUPID, ATABLE, ATABLEID, AONLYCHECK) -> RESULT: 1 when the record
-- ATABLEID of table ATABLE (compared in upper case) was already marked in history
-- group AGROUPID, else 0. With AONLYCHECK 0 an unmarked record is marked at the same
-- time, so the next call for it answers 1: a record is written to its history table
-- once per group. A group of 0 or less is never marked (answer 0).
CREATE FUNCTION groupcheck(agroupid bigint, atable varchar, atableid bigint, aonlycheck bigint,
                           OUT result integer)
LANGUAGE plpgsql AS $$
BEGIN
  result := 0;
  IF agroupid > 0 THEN
    IF EXISTS (SELECT 1 FROM history_groupcheck
               WHERE hgc_group = agroupid AND hgc_table = upper(atable) AND hgc_tableid = atableid) THEN
      result := 1;
    ELSIF coalesce(aonlycheck, 0) = 0 THEN
      INSERT INTO history_groupcheck (hgc_group, hgc_table, hgc_tableid)
        VALUES (agroupid, upper(atable), atableid);
    END IF;
  END IF;
END
$$
/

-- GET_PREFIX_NUMBER (NUM_ID) -> RESULT: the next number of counter NUM_ID of
-- NUMKINDDOC_NOM. NUMKIND_VALUE goes up by one and the new value is the number,
-- written in decimal after NUMKIND_PREFIX when NUMKIND_USEPREFIX is "Y" (no separator:
-- a prefix that wants one includes it). The update locks the counter's row, so two
-- calls never give the same number; an unknown counter raises an error.
CREATE FUNCTION get_prefix_number(num_id bigint, OUT result varchar)
LANGUAGE plpgsql AS $$
DECLARE
  v integer;
  p varchar;
  u char(1);
BEGIN
  UPDATE numkinddoc_nom SET numkind_value = coalesce(numkind_value, 0) + 1
    WHERE numkind_id = num_id
    RETURNING numkind_value, numkind_prefix, numkind_useprefix INTO v, p, u;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Няма брояч за номериране с такъв номер!!!';
  END IF;
  IF u = 'Y' THEN
    result := coalesce(btrim(p), '') || v;
  ELSE
    result := v::varchar;
  END IF;
END
$$
/

-- GETVERDIRNUM -> VERSIONNUMBER, VERSIONDIR: a new version number from
-- VERSION_NUMBER_GEN (never repeated) and its storage folder number: versions
-- 1-1000 in folder 1, 1001-2000 in folder 2, and so on.
CREATE FUNCTION getverdirnum(OUT versionnumber integer, OUT versiondir integer)
LANGUAGE plpgsql AS $$
BEGIN
  versionnumber := nextval('version_number_gen');
  versiondir := (versionnumber - 1) / 1000 + 1;
END
$$
/

-- FIRMS.F_CLEARNAME is always AClearStr(F_NAME), whatever the program writes.
CREATE FUNCTION firms_clearname() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.f_clearname := aclearstr(NEW.f_name);
  RETURN NEW;
END
$$
/

CREATE TRIGGER firms_clearname BEFORE INSERT OR UPDATE ON firms
  FOR EACH ROW EXECUTE FUNCTION firms_clearname()
/
