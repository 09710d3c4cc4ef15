-- Rights of the demonstration accounts on an embedded Firebird database created by
-- vendaria-dbadmin (its objects belong to SYSDBA): everything to vadm6 and vopr7.
-- Run as: isql-fb -q -user SYSDBA DATABASE -i scripts/demo-grants.sql
set term ^ ;
execute block as
declare n varchar(63);
begin
  for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 into :n do
  begin
    execute statement 'grant all on ' || n || ' to vadm6, vopr7';
    when any do begin end
  end
  for select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 into :n do
  begin
    execute statement 'grant execute on procedure ' || n || ' to vadm6, vopr7';
    when any do begin end
  end
  for select trim(rdb$function_name) from rdb$functions where coalesce(rdb$system_flag, 0) = 0 into :n do
  begin
    execute statement 'grant execute on function ' || n || ' to vadm6, vopr7';
    when any do begin end
  end
  for select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 into :n do
  begin
    execute statement 'grant usage on sequence ' || n || ' to vadm6, vopr7';
    when any do begin end
  end
end^
set term ; ^
commit;
