-- Moves the sequences past the keys that the seed data wrote by hand.
-- Every statement ends with a line holding only "/" (see schema/README.md).

SELECT setval('numkinddoc_id_gen', coalesce(max(numkind_id), 0) + 1, false) FROM numkinddoc_nom
/
