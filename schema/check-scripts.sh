#!/usr/bin/env bash
# Runs every schema script on a fresh embedded Firebird database and on a fresh
# PostgreSQL database of the test server, then checks:
#   - the generated scripts are up to date with tables.def;
#   - both catalogues hold exactly the tables and columns of expected-tables.txt;
#   - AClearStr gives the cleaning rule's result for every byte value;
#   - the procedures and triggers behave as schema/README.md says (checks.txt).
# Usage: schema/check-scripts.sh [firebird|postgresql]...   (default: both)
# Needs isql-fb (run as root for the embedded engine), psql, iconv, python3.
# The PostgreSQL server is taken from $VENDARIA_TEST_PG, else `scripts/pgserver env`.
set -uo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
WORK=$(mktemp -d /tmp/vendaria-schema.XXXXXX)
FAILED=0
PGDB=""
PGCONN=""
trap cleanup EXIT

cleanup() {
    if [ -n "$PGDB" ]; then
        psql "$PGCONN dbname=postgres" -X -q -c "DROP DATABASE IF EXISTS $PGDB" >/dev/null 2>&1
    fi
    rm -rf "$WORK"
}

fail() {
    echo "FAIL: $*"
    FAILED=1
}

# Script text for a client: UTF-8 -> CP1251, "/" lines -> the client's terminator.
convert() { # file terminator
    iconv -f UTF-8 -t CP1251 "$1" | sed "s#^/[[:space:]]*\$#$2#"
}

# ------------------------------------------------------------------ reference values
# Expected AClearStr result for every byte: "byte result" lines (-1 = empty result).
python3 - >"$WORK/clear.expected" <<'EOF'
remove = set(b' !"#\'*+,-./:;?\\_')
pairs = {0xB8: 0xA8, 0x90: 0x80, 0x83: 0x81, 0x9A: 0x8A, 0x9C: 0x8C, 0x9D: 0x8D,
         0x9E: 0x8E, 0x9F: 0x8F, 0xA2: 0xA1, 0xBC: 0xA3, 0xB4: 0xA5, 0xBA: 0xAA,
         0xB3: 0xB2, 0xBF: 0xAF, 0xBE: 0xBD}
for b in range(256):
    if b in remove:
        r = -1
    elif 0x61 <= b <= 0x7A or 0xE0 <= b <= 0xFF:
        r = b - 0x20
    else:
        r = pairs.get(b, b)
    print(b, r)
EOF

python3 "$HERE/generate.py" --check || fail "generated scripts differ from tables.def (run schema/generate.py)"

# Normalises "TABLE: COL ..." lines for comparison.
normalise() { tr '[:lower:]' '[:upper:]' | sed 's/[[:space:]]\+/ /g; s/ $//' | grep -v '^$' | sort; }

compare_catalogue() { # dialect file
    normalise <"$HERE/expected-tables.txt" >"$WORK/expected.norm"
    normalise <"$2" >"$WORK/$1.norm"
    if ! diff -u "$WORK/expected.norm" "$WORK/$1.norm" >"$WORK/$1.diff"; then
        fail "$1 catalogue differs from expected-tables.txt:"
        sed -n '3,40p' "$WORK/$1.diff"
    fi
}

compare_clear() { # dialect file first-byte
    awk -v first="$3" '$1 >= first' "$WORK/clear.expected" >"$WORK/clear.want"
    if ! diff <(tr -s ' ' <"$WORK/clear.want") <(sed 's/^ *//; s/ *$//; s/  */ /g' "$2" | grep -E '^[0-9]+ -?[0-9]+$') >"$WORK/$1.clear.diff"; then
        fail "$1 AClearStr differs (byte expected got):"
        head -20 "$WORK/$1.clear.diff"
    fi
}

# Behaviour checks: checks.txt lines "name :: SQL :: expected", run in file order on
# each server (later lines see what earlier ones did). SQL may be "firebird ## postgresql"
# when the two differ; @DUAL@ stands for "FROM RDB$DATABASE" on Firebird and nothing on
# PostgreSQL, @TS@ for the date-and-time type; the expected text may be split the same
# way. The expected text is the first row's
# values joined by one blank, or ERROR when the statement must fail.
run_checks() { # dialect runner
    local line name sql want got
    while IFS= read -r line; do
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        name=$(trim "${line%%::*}")
        line=${line#*::}
        want=$(trim "${line##*::}")
        sql=$(trim "${line%::*}")
        if [[ "$sql" == *"##"* ]]; then
            if [ "$1" = firebird ]; then sql=$(trim "${sql%%##*}"); else sql=$(trim "${sql#*##}"); fi
        fi
        if [[ "$want" == *"##"* ]]; then
            if [ "$1" = firebird ]; then want=$(trim "${want%%##*}"); else want=$(trim "${want#*##}"); fi
        fi
        if [ "$1" = firebird ]; then
            sql=${sql//@DUAL@/FROM RDB\$DATABASE}
            sql=${sql//@TS@/DATE}
        else
            sql=${sql//@DUAL@/}
            sql=${sql//@TS@/timestamp}
        fi
        got=$("$2" "$sql")
        if [ "$got" != "$want" ]; then
            fail "$1 check '$name': expected [$want] got [$got]"
        fi
    done <"$HERE/checks.txt"
}

trim() { local t="$1"; t="${t#"${t%%[![:space:]]*}"}"; printf '%s' "${t%"${t##*[![:space:]]}"}"; }

# ------------------------------------------------------------------ Firebird
fb_sql() { # statement -> values of the first row joined by " " (isql list mode)
    printf "SET SQL DIALECT 1;\nSET LIST ON;\nSET HEADING OFF;\n%s;\nCOMMIT;\n" "$1" | iconv -f UTF-8 -t CP1251 >"$WORK/q.sql"
    if ! isql-fb -q -b -ch WIN1251 -user SYSDBA "$FDB" -i "$WORK/q.sql" >"$WORK/q.out" 2>&1; then
        echo ERROR
        return
    fi
    iconv -f CP1251 -t UTF-8 "$WORK/q.out" | grep -v 'SQL warning code\|data type is now called' |
        awk 'NF { $1 = ""; sub(/^ /, ""); printf "%s%s", sep, $0; sep = " " } END { print "" }'
}

check_firebird() {
    echo "== Firebird"
    FDB="$WORK/check.fdb"
    printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1251;\n" "$FDB" >"$WORK/create.sql"
    if ! isql-fb -q -b -i "$WORK/create.sql" >"$WORK/fb.create.log" 2>&1; then
        fail "cannot create the Firebird database:"
        cat "$WORK/fb.create.log"
        return
    fi
    local f
    for f in "$HERE"/firebird/*.sql; do
        { printf "SET SQL DIALECT 1;\nSET TERM ^ ;\n"; convert "$f" "^"; printf "COMMIT^\n"; } >"$WORK/run.sql"
        if ! isql-fb -q -b -ch WIN1251 -user SYSDBA "$FDB" -i "$WORK/run.sql" >"$WORK/fb.log" 2>&1; then
            fail "firebird/$(basename "$f"):"
            iconv -f CP1251 -t UTF-8 "$WORK/fb.log" | head -20
            return
        fi
    done
    echo "   scripts ran"
    cat >"$WORK/cat.sql" <<'EOF'
SET HEADING OFF;
SELECT TRIM(r.RDB$RELATION_NAME) || ': ' || CAST(LIST(TRIM(f.RDB$FIELD_NAME), ' ') AS VARCHAR(8000))
FROM RDB$RELATIONS r
JOIN (SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS
      ORDER BY RDB$RELATION_NAME, RDB$FIELD_POSITION) f ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME
WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0
GROUP BY r.RDB$RELATION_NAME;
EOF
    isql-fb -q -b -user SYSDBA "$FDB" -i "$WORK/cat.sql" >"$WORK/fb.catalogue" 2>&1
    compare_catalogue firebird "$WORK/fb.catalogue"
    cat >"$WORK/clear.sql" <<'EOF'
SET HEADING OFF;
WITH RECURSIVE b (n) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT n + 1 FROM b WHERE n < 255)
SELECT n, CASE WHEN CHAR_LENGTH(ACLEARSTR(ASCII_CHAR(n))) = 0 THEN -1
               ELSE ASCII_VAL(ACLEARSTR(ASCII_CHAR(n))) END FROM b;
EOF
    isql-fb -q -b -ch WIN1251 -user SYSDBA "$FDB" -i "$WORK/clear.sql" >"$WORK/fb.clear" 2>&1
    compare_clear firebird "$WORK/fb.clear" 0
    run_checks firebird fb_sql
}

# ------------------------------------------------------------------ PostgreSQL
pg_sql() {
    if ! PGCLIENTENCODING=WIN1251 psql "$PGCONN dbname=$PGDB" -X -q -A -t -F ' ' -v ON_ERROR_STOP=1 \
        -c "$(printf '%s' "$1" | iconv -f UTF-8 -t CP1251)" >"$WORK/q.out" 2>&1; then
        echo ERROR
        return
    fi
    iconv -f CP1251 -t UTF-8 "$WORK/q.out" | awk 'NF { printf "%s%s", sep, $0; sep = " " } END { print "" }'
}

check_postgresql() {
    echo "== PostgreSQL"
    PGCONN=${VENDARIA_TEST_PG:-$("$ROOT/scripts/pgserver" env)}
    PGCONN=$(echo "$PGCONN" | sed 's/dbname=[^ ]*//')
    local db="vendaria_schema_check_$$"
    if ! psql "$PGCONN dbname=postgres" -X -q -v ON_ERROR_STOP=1 -c \
        "CREATE DATABASE $db TEMPLATE template0 ENCODING 'WIN1251' LC_COLLATE 'bg_BG.CP1251' LC_CTYPE 'bg_BG.CP1251'" \
        >"$WORK/pg.create.log" 2>&1; then
        fail "cannot create the PostgreSQL database:"
        cat "$WORK/pg.create.log"
        return
    fi
    PGDB=$db
    local f
    for f in "$HERE"/postgresql/*.sql; do
        convert "$f" ";" >"$WORK/run.sql"
        if ! PGCLIENTENCODING=WIN1251 psql "$PGCONN dbname=$PGDB" -X -q -v ON_ERROR_STOP=1 \
            -f "$WORK/run.sql" >"$WORK/pg.log" 2>&1; then
            fail "postgresql/$(basename "$f"):"
            iconv -f CP1251 -t UTF-8 "$WORK/pg.log" | head -20
            return
        fi
    done
    echo "   scripts ran"
    psql "$PGCONN dbname=$PGDB" -X -A -t -c "
        SELECT upper(table_name) || ': ' || string_agg(upper(column_name), ' ' ORDER BY ordinal_position)
        FROM information_schema.columns WHERE table_schema = 'public'
        GROUP BY table_name" >"$WORK/pg.catalogue" 2>&1
    compare_catalogue postgresql "$WORK/pg.catalogue"
    # A zero byte cannot be held in PostgreSQL text: bytes 1..255 there.
    psql "$PGCONN dbname=$PGDB" -X -A -t -F ' ' -c "
        SELECT n, CASE WHEN length(aclearstr(chr(n))) = 0 THEN -1 ELSE ascii(aclearstr(chr(n))) END
        FROM generate_series(1, 255) n" >"$WORK/pg.clear" 2>&1
    compare_clear postgresql "$WORK/pg.clear" 1
    run_checks postgresql pg_sql
}

WHICH=("$@")
[ ${#WHICH[@]} -eq 0 ] && WHICH=(firebird postgresql)
for d in "${WHICH[@]}"; do
    case "$d" in
    firebird) check_firebird ;;
    postgresql) check_postgresql ;;
    *) fail "unknown server $d" ;;
    esac
done

if [ $FAILED -eq 0 ]; then
    echo "schema checks passed"
else
    echo "schema checks FAILED"
fi
exit $FAILED
