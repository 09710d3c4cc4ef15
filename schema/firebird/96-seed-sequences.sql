-- Moves the generators past the keys that the seed data wrote by hand.
-- Every statement ends with a line holding only "/" (see schema/README.md).

EXECUTE BLOCK
AS
  DECLARE N INTEGER;
BEGIN
  SELECT COALESCE(MAX(NUMKIND_ID), 0) FROM NUMKINDDOC_NOM INTO :N;
  EXECUTE STATEMENT 'ALTER SEQUENCE NUMKINDDOC_ID_GEN RESTART WITH ' || N;
END
/
