#!/usr/bin/env python3
"""The synchronisation library through ctypes, as a caller outside C sees it, on the private
Firebird server (VENDARIA_TEST_FB, see scripts/fbserver): the four exports on a database made by
vendaria-dbadmin, the server stopped and started again between calls, and the stand-in cash
desk's `tillbox pay` and `tillbox annul` of an order made through the cash desk's library
reaching that order's PAYMENT row.

    sync_ctypes.py --library SO --dbadmin EXE --tillbox EXE --tillbox-library SO --fbserver SCRIPT

Rows are set up and read with isql-fb. Exit status 0 when every case passes.
"""

import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

MESSAGE_SIZE = 1024
FLAGS_NEW = "11000000000000000000"
FLAGS_ANNULLED = "11100000000000000000"
ANNULLED_PREFIX = "!!! Анулирана : "
ANNULLED_SUFFIX = " - Морвик Каса"

failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures += 1


def cp(text):
    return text.encode("cp1251")


class Server:
    """The private server named by VENDARIA_TEST_FB and the scripts/fbserver that runs it."""

    def __init__(self, line, script):
        items = dict(item.split("=", 1) for item in line.split())
        self.host, self.port = items["host"], items["port"]
        self.user, self.password, self.datadir = items["user"], items["password"], items["datadir"]
        self.script = script
        self.env = dict(os.environ, VENDARIA_FB_PORT=self.port, VENDARIA_FB_PASSWORD=self.password,
                        VENDARIA_FB_DIR=os.path.dirname(self.datadir))

    def stop(self):
        subprocess.run([self.script, "stop"], env=self.env, check=True)

    def start(self):
        subprocess.run([self.script, "start"], env=self.env, check=True, stdout=subprocess.DEVNULL)


class Database:
    """A database on the server made by vendaria-dbadmin; statements through isql-fb."""

    def __init__(self, server, dbadmin):
        self.server = server
        self.path = os.path.join(server.datadir, "sync-ctypes-%d.fdb" % os.getpid())
        self.address = "%s/%s:%s" % (server.host, server.port, self.path)
        subprocess.run([dbadmin, "create", "--host", server.host, "--port", server.port, "--database", self.path,
                        "--user", server.user, "--quiet"],
                       env=dict(os.environ, VENDARIA_DB_PASSWORD=server.password), check=True,
                       stdout=subprocess.DEVNULL)

    def isql(self, script):
        text = "connect '%s' user '%s' password '%s';\n%s\n" % (
            self.address, self.server.user, self.server.password.replace("'", "''"), script)
        # from a file: isql's reading of standard input mangles CP1251 letters
        with tempfile.NamedTemporaryFile(suffix=".sql") as script_file:
            script_file.write(cp(text))
            script_file.flush()
            result = subprocess.run(["isql-fb", "-q", "-ch", "WIN1251", "-i", script_file.name], capture_output=True)
        if result.returncode != 0 or result.stderr:
            raise RuntimeError(result.stderr.decode("cp1251") + "\n" + text)
        return result.stdout.decode("cp1251")

    def execute(self, statement):
        self.isql(statement + ";\ncommit;")

    def value(self, expression, where):
        """One value as text ("NULL" for a null)."""
        out = self.isql("set list on;\nselect cast((%s) as varchar(1000)) as v from payment where %s;"
                        % (expression, where))
        for line in out.splitlines():
            if line.startswith("V "):
                value = line[1:].strip()
                return "NULL" if value == "<null>" else value
        return None

    def drop(self):
        self.isql("drop database;")


class Library:
    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.lib.InitSyncDLL.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32,
                                         ctypes.c_char_p, ctypes.c_int32]
        self.lib.InitSyncDLL.restype = None
        self.lib.TestDB.argtypes = []
        self.lib.TestDB.restype = ctypes.c_ubyte
        self.lib.SyncTaxInfoProc.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32, ctypes.c_ubyte,
                                             ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_int64,
                                             ctypes.c_double, ctypes.c_int32, ctypes.c_int32, ctypes.c_char_p,
                                             ctypes.c_int32]
        self.lib.SyncTaxInfoProc.restype = None
        self.lib.FreeSyncDll.argtypes = []
        self.lib.FreeSyncDll.restype = None

    def init(self, address, user, password):
        message = ctypes.create_string_buffer(b"not emptied", MESSAGE_SIZE)
        self.lib.InitSyncDLL(cp(address), cp(user), cp(password), 0, message, MESSAGE_SIZE)
        return message.value.decode("cp1251")

    def test(self):
        return self.lib.TestDB() != 0

    def sync(self, order, numbers="", annulled=False, amount=0.0, vat=0.0, interest=0.0, date=0.0, invoice=0,
             size=MESSAGE_SIZE):
        message = ctypes.create_string_buffer(b"#" * (size + 8), size + 8)
        self.lib.SyncTaxInfoProc(order, cp(numbers), 0, 1 if annulled else 0, amount, vat, interest, 0, date,
                                 invoice, 0, message, size)
        raw = message.raw
        check(raw[size:] == b"#" * 8, "nothing written past the message buffer of %d bytes" % size)
        return message.value.decode("cp1251")

    def free(self):
        self.lib.FreeSyncDll()


def add_payment(db, doc, num, order, info, flags=FLAGS_NEW):
    db.execute("insert into payment (p_id, p_num, p_type, p_data, p_toid, p_val, p_flags, p_info, p_taxkasa) "
               "values (%d, %d, 1, current_timestamp, %d, 120, '%s', '%s', 12)" % (doc, num, order, flags, info))


def library_cases(lib, db, server):
    check(not lib.test(), "TestDB before InitSyncDLL is false")
    check("InitSyncDLL" in lib.sync(1), "SyncTaxInfoProc before InitSyncDLL answers a message")
    check(lib.init(db.address, server.user, server.password) == "", "InitSyncDLL on %s" % db.address)
    check(lib.test(), "TestDB is true")

    add_payment(db, 10, 1, 0, "local payment")
    add_payment(db, 11, 1, 501, "Такса за разрешително")
    add_payment(db, 12, 1, 502, "x" * 245)

    check("МОРВИК" in lib.sync(0, "1", amount=5, invoice=1), "tax order 0 matches no request")
    check(db.value("p_invoiceid", "p_toid=0") == "NULL", "the local payment stays as it was")

    check(lib.sync(501, "0000000077", amount=120, vat=24, interest=0, date=45658.25, invoice=77) == "", "paid")
    check(db.value("p_invoicenumbers", "p_toid=501") == "0000000077" and
          db.value("p_invoiceid", "p_toid=501") == "77", "invoice written")
    for round_ in (1, 2):
        check(lib.sync(501, annulled=True) == "", "annulled (%d)" % round_)
        check(db.value("p_flags", "p_toid=501") == FLAGS_ANNULLED and
              db.value("p_info", "p_toid=501") == ANNULLED_PREFIX + "Такса за разрешително" + ANNULLED_SUFFIX,
              "flags and text after annulment %d" % round_)
        check(db.value("p_invoiceid", "p_toid=501") == "77" and float(db.value("p_dds", "p_toid=501")) == 24,
              "invoice data kept after annulment %d" % round_)

    check(lib.sync(502, annulled=True) == "", "long text annulled")
    info = db.value("p_info", "p_toid=502")
    check(len(info) == 250 and info.startswith(ANNULLED_PREFIX + "xxx") and not info.endswith("Каса"),
          "the wrapped text is cut to 250 characters")

    short = lib.sync(0, size=10)
    check(len(cp(short)) == 9, "a long message is cut to the buffer")

    lib.free()
    check(lib.test(), "TestDB after FreeSyncDll connects again")
    lib.free()
    check(lib.sync(501, "0000000077", amount=121, vat=24, date=45658.25, invoice=77) == "",
          "SyncTaxInfoProc after FreeSyncDll connects again")

    # the server goes away between two calls, then comes back
    server.stop()
    try:
        message = lib.sync(501, "0000000077", amount=122, vat=24, date=45658.25, invoice=77)
        check(message != "", "with the server stopped the call answers a message: " + message)
        check(not lib.test(), "TestDB false with the server stopped")
    finally:
        server.start()
    check(lib.test(), "TestDB true again after the restart")
    check(lib.sync(501, "0000000077", amount=123, vat=24, date=45658.25, invoice=77) == "",
          "SyncTaxInfoProc works again after the restart")
    check(float(db.value("p_val", "p_toid=501")) == 123, "written after the restart")
    lib.free()


def tillbox_cases(db, server, args):
    """An order made through the cash desk's library, paid and annulled with the tillbox tool."""
    folder = tempfile.mkdtemp(prefix="vendaria-tillbox-")
    try:
        with open(os.path.join(folder, "tillbox-fees.ini"), "wb") as f:
            f.write(cp("[12]\nDescription=Такса за разрешително\nAmount=0\nDueDays=30\nYear=0\nVat=20\n"))
        sync_ini = os.path.join(folder, "tillbox-sync.ini")
        with open(os.open(sync_ini, os.O_WRONLY | os.O_CREAT, 0o600), "wb") as f:
            f.write(cp("[Sync]\nDatabase=%s\nUser=%s\nLibrary=%s\n" % (db.address, server.user, args.library)))
        env = dict(os.environ, VENDARIA_TILLBOX_DIR=folder, VENDARIA_SYNC_PASSWORD=server.password)

        # the program's side: a correspondent and a tax order in the cash desk, then its request
        os.environ["VENDARIA_TILLBOX_DIR"] = folder
        desk = ctypes.CDLL(args.tillbox_library)
        desk.InitTillbox.restype = ctypes.c_bool
        desk.InitTillbox.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
                                     ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32,
                                     ctypes.c_int32, ctypes.c_void_p]
        desk.InsertPerson.restype = ctypes.c_int32
        desk.InsertPerson.argtypes = [ctypes.c_char_p] * 11 + [ctypes.c_int32]
        desk.InsertOneTaxOrder.restype = ctypes.c_int32
        desk.InsertOneTaxOrder.argtypes = [ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_double,
                                           ctypes.c_char_p, ctypes.c_char_p, ctypes.c_double, ctypes.c_int32,
                                           ctypes.c_int32]
        check(desk.InitTillbox(None, b"L", b"", b"", cp(db.address), b"admin", cp("Администратор"), 1, 0, None),
              "the cash desk's library opens")
        person = desk.InsertPerson(cp("Търговец ООД"), b"123456789", b"", cp("Варна"), b"", b"", b"", b"", b"",
                                   b"", b"", 0)
        order, second = (desk.InsertOneTaxOrder(doc, 0, 12, 150.0, cp("Такса за разрешително"),
                                                cp("№ %d/01.01.2025" % doc), 45700.0, 0, person) for doc in (7, 8))
        desk.CloseTillbox()
        check(order > 0 and second > 0, "tax orders %d and %d made in the cash desk" % (order, second))
        add_payment(db, 7, 1, order, "Такса за разрешително")
        add_payment(db, 8, 1, second, "Такса за разрешително")
        db.execute("update payment set p_val=150 where p_toid in (%d, %d)" % (order, second))

        def tool(*words):
            return subprocess.run([args.tillbox, "--dir", folder] + list(words), env=env, capture_output=True,
                                  text=True)

        paid = tool("pay", str(order), "--invoice", "0000000123")
        check(paid.returncode == 0 and "written to the registers' database" in paid.stdout,
              "tillbox pay: " + paid.stdout.strip() + paid.stderr.strip())
        where = "p_toid=%d" % order
        check(db.value("p_invoicenumbers", where) == "0000000123" and db.value("p_invoiceid", where) != "NULL" and
              float(db.value("p_val", where)) == 150 and float(db.value("p_dds", where)) == 30 and
              db.value("p_invoicedate", where) != "NULL" and db.value("p_flags", where) == FLAGS_NEW,
              "the payment reached the order's PAYMENT row")
        invoice = db.value("p_invoiceid", where)

        annulled = tool("annul", str(order), "--reason", "грешка")
        check(annulled.returncode == 0 and "written to the registers' database" in annulled.stdout,
              "tillbox annul: " + annulled.stdout.strip() + annulled.stderr.strip())
        check(db.value("p_flags", where) == FLAGS_ANNULLED and
              db.value("p_info", where) == ANNULLED_PREFIX + "Такса за разрешително" + ANNULLED_SUFFIX,
              "the annulment reached the row: flags and text")
        check(db.value("p_invoicenumbers", where) == "0000000123" and db.value("p_invoiceid", where) == invoice and
              float(db.value("p_val", where)) == 150, "the annulment kept the invoice data")
        check(db.value("count(*)", "p_invoiceid is not null and p_toid not in (%d, 501)" % order) == "0",
              "no other row changed")

        # a refused log-in: the cash desk keeps the payment, the tool says it was not written
        env["VENDARIA_SYNC_PASSWORD"] = "wrong"
        refused = tool("pay", str(second))
        check(refused.returncode == 3 and "not written" in refused.stderr, "tillbox pay with a refused log-in: "
              + refused.stderr.strip())
        check(db.value("p_invoiceid", "p_toid=%d" % second) == "NULL", "nothing written with a refused log-in")
        check("\tpaid\t" in tool("list").stdout, "the cash desk keeps the payment")
        os.environ.pop("VENDARIA_TILLBOX_DIR", None)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--library", "--dbadmin", "--tillbox", "--tillbox-library", "--fbserver"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    line = os.environ.get("VENDARIA_TEST_FB", "")
    if not line:
        if os.environ.get("CI") == "true":
            print("VENDARIA_TEST_FB is not set, but CI=true requires the Firebird server: start it with "
                  "scripts/fbserver start and export its line.")
            return 1
        print("VENDARIA_TEST_FB not set: nothing to run")
        return 77
    server = Server(line, args.fbserver)
    db = Database(server, args.dbadmin)
    try:
        library_cases(Library(args.library), db, server)
        tillbox_cases(db, server, args)
    finally:
        db.drop()
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
