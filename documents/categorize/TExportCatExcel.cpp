/*
 * Turns one categorization into a sheet of text cells and hands the file to an external program.
 * ExportAfterSave checks the switch and the machine's format setting, then calls WriteWorkbook and
 * RunProgram, and turns a standard exception from any of these steps into a warning in its result.
 * WriteWorkbook runs one wide select, writes its rows to a new .xlsx and, for the old format,
 * converts that file and keeps the converted one. The order of the select list is the order of the
 * sheet's columns and there is no title row, so a reader of the workbook finds a value by its
 * position.
 */
#include "documents/categorize/TExportCatExcel.h"

#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "foundation/Exception.h"
#include "search/blanks/DocumentFiles.h"
#include "search/docx/LegacyDocument.h"
#include "shell/SystemString.h"

#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <vector>
#include <xlsxwriter.h>

namespace vendaria {

namespace {

constexpr int kExportAfterSave = 27; // system string: export every saved categorization
constexpr int kExportProgram = 28;   // system string: the program the workbook is handed to

// A party's columns under a prefix: the holder's full set or a manager's shorter one.
std::string party(const std::string& prefix, bool full) {
    const std::string a = prefix + ".";
    // Builds one select item with its alias and a trailing comma. For the prefix DEALER, the
    // expression DEALER.F_NAME and the name NAME give "DEALER.F_NAME DEALER_NAME, ".
    auto col = [&](const std::string& expr, const std::string& name) {
        return expr + " " + prefix + "_" + name + ", ";
    };
    std::string s = col(a + "F_ID", "ID");
    if (full)
        s += col("case when " + a + "F_ONLYPER = \"T\" then 1 else 0 end", "ISPERSON");
    // City and region come from the aliases <prefix>_C and <prefix>_O, which partyJoin declares,
    // so a prefix used here needs a partyJoin call with the same prefix.
    s += col(a + "F_NAME", "NAME") + col(prefix + "_C.CK_TEXT", "CITY") + col(prefix + "_O.OBL_TEXT", "OBL") +
         col(a + "F_ADDR_PLACE", "ADDRESS") + col(a + "F_BULSTAT", "BULSTAT");
    // The two sets differ in order as well as in length: F_DN comes first in the full one and
    // after the e-mail in the short one. Reordering either shifts the columns of the sheet.
    if (full)
        s += col(a + "F_DN", "DN") + col(a + "F_TEL", "PHONE") + col(a + "F_FAX", "FAX") +
             col(a + "F_EMAIL", "EMAIL") + col(a + "F_RESH", "RESH") + col(a + "F_COURT", "COURT") +
             col(a + "F_RSDELO", "COURTNUMBER") + col(a + "F_RSDDATA", "COURTDATE") +
             col(a + "F_RSREG", "REG") + col(a + "F_RSTOM", "TOM") + col(a + "F_PARTIDA", "PARTIDA");
    else
        s += col(a + "F_TEL", "PHONE") + col(a + "F_FAX", "FAX") + col(a + "F_EMAIL", "EMAIL") +
             col(a + "F_DN", "DN") + col(a + "F_RSDDATA", "COURTDATE") + col(a + "F_COURT", "COURT");
    return s + col(a + "F_COMMENT", "COMMENT");
}

std::string partyJoin(const std::string& prefix, const std::string& on) {
    // Left joins keep the categorization's row when the party, its city or its region is missing;
    // the columns concerned just come back null. With DEALER and cat.CAT_FIRMID the first join
    // reads "left join firms DEALER on DEALER.f_id = cat.CAT_FIRMID".
    return " left join firms " + prefix + " on " + prefix + ".f_id = " + on + " left join city_kl " + prefix +
           "_C on " + prefix + "_C.ck_id = " + prefix + ".f_city left join obl_kl " + prefix + "_O on " +
           prefix + "_O.obl_id = " + prefix + ".f_obl_id ";
}

std::string statement() {
    std::string s =
        "select cat.CAT_ID, cat.CAT_CERTTERM, cat.CAT_CERTTERMDATESTART, cat.CAT_CERTTERMDATESTOP, "
        "cat.CAT_CERT, cat.CAT_CERTDATESTART, cat.CAT_CERTDATESTOP, cat.CAT_CAPACITY, "
        "cat.CAT_CAPACITYOUTSIDE, cat.CAT_CAPACITYINSIDE, cat.CAT_CAPACITYROOMS, cat.CAT_CAPACITYBEDS, "
        "cat.CAT_PROTOCOL, cat.CAT_PROTOCOLDATE, cat.CAT_PROTOCOLORDER, cat.CAT_PROTOCOLORDERDATE, "
        "kat_kl.KAT_TEXT CAT_CATEGORY, cat.CAT_CATEGORYDATESTART, cat.CAT_CATEGORYDATESTOP, "
        "cat.CAT_DELODATE, cat.CAT_DELONUM, cat.CAT_COMMENT, ";
    s += party("DEALER", true) + party("DEALERMOL", false);
    s += "ob.O_ID, obk.OT_TEXT O_KIND, ob.O_NAME, obc.CK_TEXT O_CITY, obo.OBL_TEXT O_OBL, objk.JK_TEXT O_JK, "
         "obul.UL_TEXT o_ulica, ob.O_ULNOM, ob.O_BLOCK, obz.Z_TXT O_ZONE, ob.O_ARREA, ob.O_COMMENT, ";
    s += party("OBJECTMANAGER", true) + party("OBJECTMANAGERMOL", false) + party("OBJECTOWNER", true) +
         party("OBJECTOWNERMOL", false);
    // party ends its text with a comma and a space, and "from" must not follow a comma, so exactly
    // those two characters are cut. A column group added last must end the same way.
    s.resize(s.size() - 2); // the last ", "
    s += " from categorize cat left join kat_kl on kat_id = cat.CAT_CATEGORY"
         " left join objects ob on ob.o_id = cat.CAT_OBJID"
         " left join objtype_nom obk on obk.ot_id = ob.o_kind"
         " left join city_kl obc on obc.ck_id = ob.o_city"
         " left join obl_kl obo on obo.obl_id = ob.o_obl_id"
         " left join jk_kl objk on objk.jk_id = ob.o_jkid"
         " left join ul_kl obul on obul.ul_id = ob.o_ulid"
         " left join zones obz on obz.z_id = ob.o_zona";
    // A join may use just the aliases introduced before it, so DEALER stands before DEALERMOL,
    // which reads DEALER.f_managerid, and objectowner before OBJECTOWNER. The objectowner join
    // also sets the number of rows: a site with three owners gives three rows, and one without
    // owners gives a single row with the owner columns null. Ordering by OBJECTOWNER_ID keeps the
    // owners in a fixed order.
    s += partyJoin("DEALER", "cat.CAT_FIRMID") + partyJoin("DEALERMOL", "DEALER.f_managerid") +
         partyJoin("OBJECTMANAGER", "ob.o_deputyid") +
         partyJoin("OBJECTMANAGERMOL", "OBJECTMANAGER.f_managerid") +
         " left join objectowner oo on oo.OBJECTOWNER_OBJECTID = ob.o_id" +
         partyJoin("OBJECTOWNER", "oo.OBJECTOWNER_OWNERID") +
         partyJoin("OBJECTOWNERMOL", "OBJECTOWNER.f_managerid") +
         " where (cat_id=:id) order by oo.OBJECTOWNER_ID";
    return s;
}

using TRows = std::vector<std::vector<std::string>>;

TRows readRows(int key) {
    TRows rows;
    // The query is borrowed from the shared manager, and the release object gives it back on
    // leaving the function, by an exception too.
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("ID").SetAsInteger(key);
    q.Execute(statement(), true);
    for (; !q.Eof(); q.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < q.FieldCount(); ++i) {
            TSimpleField f = q.Fields(i);
            // Null becomes an empty string, which writeXlsx leaves as an unwritten cell. The row
            // keeps its full length, so later values do not slide to the left.
            row.push_back(f.IsNull() ? std::string() : f.AsString());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void writeXlsx(const std::filesystem::path& file, const TRows& rows) {
    // The column count below is taken from the first row, so at least one row is required;
    // WriteWorkbook makes sure of it before calling.
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book)
        throw Exception("Файлът " + file.string() + " не може да бъде създаден.");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* text = workbook_add_format(book);
    // "@" is the spreadsheet's text format. It keeps a number such as 007 as typed instead of
    // letting it turn into 7.
    format_set_num_format(text, "@");
    const auto columns = static_cast<lxw_col_t>(rows.front().size());
    // Column numbers start at 0 and the last one is included, hence columns - 1: with 80 columns
    // the range is 0 to 79. Setting the format on the columns covers the cells that are skipped
    // below as well.
    worksheet_set_column(sheet, 0, columns - 1, 15, text);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       rows[r][c].c_str(), text);
    // The library writes the file when the workbook is closed, so a full disk or a refused path
    // may show up only here. Closing also frees the workbook, its sheet and its format, with or
    // without an error, so none of them may be used afterwards.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw Exception(std::string("Грешка при създаване на таблицата: ") + lxw_strerror(error));
}

} // namespace

std::filesystem::path TExportCatExcel::WriteWorkbook(int key, bool legacyFormat) {
    const TRows rows = readRows(key);
    // An unknown key gives no rows, and so does a categorization deleted in the meantime; this
    // stops before a file name is taken.
    if (rows.empty())
        throw Exception("Грешка при експортиране във файл !!!");
    const std::filesystem::path xlsx = NewDocumentFile(".xlsx");
    writeXlsx(xlsx, rows);
    if (!legacyFormat)
        return xlsx;
    const std::filesystem::path converted = ConvertDocument(xlsx, "xls");
    // The path goes up two levels: for a converted file /a/b/c.xls the guarded folder is /a. The
    // guard is made before the move, so the folder is covered if the rename throws.
    TTemporaryFile folder(converted.parent_path().parent_path()); // the converter's private folder
    const std::filesystem::path xls = NewDocumentFile(".xls");
    // The result is moved out of the converter's folder before the guard goes out of scope. The
    // intermediate .xlsx goes last, once the .xls is in place.
    std::filesystem::rename(converted, xls);
    std::filesystem::remove(xlsx);
    return xls;
}

void TExportCatExcel::RunProgram(const std::string& program, const std::filesystem::path& file) {
    const std::filesystem::path path(program);
    // With an error code is_regular_file returns false instead of throwing, so an unreadable path
    // ends in the same message as a missing program.
    std::error_code ignored;
    // The tests run from left to right and the program is started as the last of them. The file
    // name is passed as a list item, so spaces in it need no quoting.
    if (program.empty() || !path.is_absolute() || !std::filesystem::is_regular_file(path, ignored) ||
        !QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(file.string())}))
        throw Exception("Cannot execute " + program + " file!!!");
}

TCatExportResult TExportCatExcel::ExportAfterSave(int key) {
    TCatExportResult result;
    // Reading the settings is inside the try as well, so a lost connection at this point is
    // reported as a warning and not as a failed save.
    try {
        if (!SysString::GetBoolDef(kExportAfterSave, false))
            return result;
        // The comparison ignores case, so "XLS" selects the old format too. A missing setting or
        // another word leaves the .xlsx.
        const bool legacy = QSettings(QStringLiteral("MORVIK"), QStringLiteral("Vendaria"))
                                .value(QStringLiteral("CategorizeWorkbookFormat"))
                                .toString()
                                .compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0;
        // The path is stored before the program is started. If the start fails, the result holds
        // both the written file and a warning, so a filled path alone does not mean success.
        result.workbook = WriteWorkbook(key, legacy);
        RunProgram(SysString::GetString(kExportProgram), result.workbook);
    } catch (const std::exception& e) {
        result.warning = e.what();
    }
    return result;
}

} // namespace vendaria
