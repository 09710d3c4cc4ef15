/*
 * Builds the catalogue of placeholders for templates as plain text lines and picks out the lines
 * of one document kind. Builder appends to a list: a "DOC_TYPE=n" line opens a section, "-- header
 * --" lines head the groups, "@NAME@ - description" lines describe the fields and an empty line
 * closes the section. CurrentDescriptions builds the whole catalogue with two user settings and
 * lets GetFieldDescriptions filter it, so both sides must agree on this format.
 */
#include "search/blanks/BlankFieldDesc.h"

#include "shell/UserSetting.h"

#include <utility>

namespace vendaria {

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// Lines are appended in call order, and the reader gets them in that order; nothing is sorted
// later. It works on the caller's vector by reference and must not outlive it.
class Builder {
public:
    explicit Builder(std::vector<std::string>& list) : m_list(list) {}

    void Section(int kind) { m_list.push_back("DOC_TYPE=" + std::to_string(kind)); }
    // Spacing only: the reader leaves a section at the next DOC_TYPE line and skips empty lines,
    // so it does not rely on this one.
    void End() { m_list.emplace_back(); }
    void Group(const std::string& header) { m_list.push_back("-- " + header + " --"); }
    // The name is passed without @ signs: "L_NO" with "Номер" gives "@L_NO@ - Номер".
    void Field(const std::string& name, const std::string& description) {
        m_list.push_back("@" + name + "@ - " + description);
    }
    void Group(const std::string& header, const Fields& fields) {
        Group(header);
        for (const auto& [name, description] : fields)
            Field(name, description);
    }
    // A person block and the block of its materially responsible person.
    void Person(const std::string& prefix, const std::string& header, const std::string& nameDescription,
                const std::string& molHeader = {}, const std::string& molNameDescription = {}) {
        // A block is 15 lines, a header and 14 fields, so one call adds 30. DEALER gives
        // DEALER_NAME, DEALER_NM and so on, then DEALERMOL_NAME, DEALERMOL_NM and so on.
        personBlock(prefix, "-- " + header + " --", nameDescription);
        // The two MOL texts fall back separately: an empty header repeats the person's header with
        // МОЛ behind its closing dashes, an empty name text repeats nameDescription with " - МОЛ".
        // Passing {} for the header therefore replaces the name text alone.
        personBlock(prefix + "MOL",
                    molHeader.empty() ? "-- " + header + " --  МОЛ --" : "-- " + molHeader + " --",
                    molNameDescription.empty() ? nameDescription + " - МОЛ" : molNameDescription);
    }
    // The cadastral number stands between the site's type and its address lines, which is why the
    // fields are written in two parts around the condition.
    void Site(bool cadastre) {
        Group("Обект");
        Field("O_NAME", "Име на обект");
        Field("OT_TEXT", "Тип на обекта");
        if (cadastre)
            Field("O_CADNUM", "Кадастрален №");
        for (const auto& [name, description] : Fields{{"CK_TEXT", "Населено място"},
                                                      {"JK_TEXT", "Жилищен комплекс"},
                                                      {"UL_TEXT", "Улица"},
                                                      {"O_ULNOM", "Улица номер"},
                                                      {"O_BLOCK", "Блок"},
                                                      {"Z_TXT", "Зона"},
                                                      {"O_ARREA", "Площ"},
                                                      {"O_COMMENT", "Коментар"}})
            Field(name, description);
    }
    // Writes no header, so the lines continue the group the caller has opened. invoiceAsLast
    // changes only the wording of the two invoice lines; their placeholder names are the same
    // either way.
    void PaymentFields(bool invoiceAsLast) {
        for (const auto& [name, description] : paymentFields())
            Field(name, description);
        Field("P_INVOICENUMBERS", invoiceAsLast ? "Номер на последна фактура" : "Номер на фактура");
        Field("P_INVOICEDATE", invoiceAsLast ? "Дата на последна фактура" : "Дата на фактура");
    }
    void Payment() {
        Group("Последно плащане");
        PaymentFields(true);
    }
    void User() { Group("Потребител", {{"USER", "Име на текущия потребител"}}); }

private:
    static const Fields& paymentFields() {
        static const Fields fields = {{"P_DTSTART", "Начален период на плащане"},
                                      {"P_DTSTOP", "Краен период на плащане"},
                                      {"P_VAL", "Сума"},
                                      {"P_LIXVA", "Лихва"},
                                      {"P_TOTAL", "Сума + Лихва"},
                                      {"P_INFO", "Забележка"}};
        return fields;
    }
    void personBlock(const std::string& prefix, const std::string& header,
                     const std::string& nameDescription) {
        // Only the endings are listed; prefix and "_" go in front, so "TEL" becomes DEALER_TEL. An
        // ending added here appears in each block written through Person, MOL blocks included. The
        // name line is kept apart because its description comes from the caller.
        static const Fields suffixes = {{"NM", "Населено място"},
                                        {"ADDR_PLACE", "Адрес"},
                                        {"BULSTAT", "Булстат/ ЕГН"},
                                        {"DN", "Данъчен номер"},
                                        {"TEL", "Телефон"},
                                        {"RESH", "Решение номер на съд"},
                                        {"COURT", "Съдебен орган"},
                                        {"RSDELO", "Дело номер"},
                                        {"RSDDATA", "Дело дата"},
                                        {"RSREG", "Регистрация номер"},
                                        {"RSTOM", "Регистрация том"},
                                        {"PARTIDA", "Регистрация партида"},
                                        {"COMMENT", "Допълнителен коментар"}};
        // The header arrives with its dashes, so it is pushed directly; Group would add a second
        // pair.
        m_list.push_back(header);
        Field(prefix + "_NAME", nameDescription);
        for (const auto& [suffix, description] : suffixes)
            Field(prefix + "_" + suffix, description);
    }

    std::vector<std::string>& m_list;
};

} // namespace

// longWording changes descriptions in the categorization section but no placeholder name. adsSigns
// adds or leaves out one whole group of the temporary permits. The other sections are the same for
// any setting.
void TBlankFieldDesc::BuildFieldCatalogue(std::vector<std::string>& list, bool longWording, bool adsSigns) {
    list.clear();
    Builder b(list);

    // Permits.
    b.Section(0);
    b.Group("Разрешения", {{"L_NO", "Номер"},
                           {"L_DATASTART", "Валидно от"},
                           {"L_DATAEND", "Валидно до"},
                           {"L_DTBREAK", "Дата на прекратяване"},
                           {"L_DTBREAKREASON", "Причина за прекратяване"},
                           {"L_TOM", "Том"},
                           {"L_STR", "Страница"},
                           {"LT_TEXT", "Тип"},
                           {"L_COMENT", "Коментар"}});
    b.Group("Допълнителна информация", {{"L_DELONUM", "Номер от деловодство"},
                                        {"L_DELODATE", "Дата от деловодство"},
                                        {"L_REGZH", "Регистрация по Закона за храните"},
                                        {"L_SANRAZR", "Санитарно разрешително"},
                                        {"L_PROT", "Протокол"},
                                        {"L_FACTNO", "Фактура номер"},
                                        {"L_PRICE", "Стойност на фактурата"},
                                        {"L_COMENT", "Коментар"}});
    // The three Person calls of this section give six blocks: DEALER, DEALEROWNER and
    // DEALERMANAGER, each followed by its MOL block. The prefixes must differ, or two blocks would
    // list the same names.
    b.Person("DEALER", "Търговеца", "Наименование на търговеца");
    b.Site(false);
    b.Person("DEALEROWNER", "Собственика на обекта", "Собственика на обекта");
    b.Person("DEALERMANAGER", "Управител на обекта", "Управител на обекта");
    b.Payment();
    b.User();
    b.End();

    // Temporary permits.
    b.Section(1);
    // A _VERBAL name is a placeholder of its own beside its number: TP_AREA is the area,
    // TP_AREA_VERBAL the area in words. The OR_ names come back in the notices section with
    // shorter texts, "Номер" there against "Уведомление №" here, so a description holds only
    // within its section.
    b.Group("Вр. разрешително",
            {{"TP_NOMTXT", "Номер"},
             {"TP_DATE", "Дата"},
             {"TP_DTSTART", "Срок начална дата"},
             {"TP_DTSTOP", "Срок крайна дата"},
             {"TP_TERM", "Срок в дни"},
             {"TK_TEXT", "Тип на вр. разрешително"},
             {"TP_KWITNOM", "Квитанция №"},
             {"TP_STATIONARYOBJECT", "Вид на стац. обект"},
             {"TP_STOCK", "Стока"},
             {"TP_EQUIPMENT", "Съоръжение"},
             {"TP_PLACE", "Място"},
             {"TP_AREA", "Площ"},
             {"TP_AREA_VERBAL", "Площ словом"},
             {"TP_DISCOUNT", "Отстъпка в проценти"},
             {"TP_DISCOUNT_VERBAL", "Отстъпка в проценти словом"},
             {"TP_DISCOUNTTEXT", "Отстъпка текст"},
             {"TP_PRICE", "Основна цена"},
             {"TP_PRICE_VERBAL", "Основна цена словом"},
             {"TP_PRICEAREA", "Цена по площ за ден/месец"},
             {"TP_PRICEAREA_VERBAL", "Цена по площ за ден/месец словом"},
             {"TP_PRICEAREA_DISCOUNT", "Цена по площ за ден/месец с отстъпка"},
             {"TP_PRICEAREA_DISCOUNT_VERBAL", "Цена по площ за ден/месец словом с отстъпка"},
             {"TP_PRICETOTAL", "Крайна цена"},
             {"TP_PRICETOTAL_VERBAL", "Крайна цена словом"},
             {"TP_AMOUNT", "Брой дни или месеци"},
             {"TP_UNIT", "Мярка, дни или месеци"},
             {"TP_WORKTIME", "Работно време"},
             {"TP_DELONUM", "Деловодство №"},
             {"TP_DELODATE", "Деловодство дата"},
             {"OR_NOMTXT", "Уведомление №"},
             {"OR_RTOM", "Уведомление том"},
             {"OR_DTSTART", "Уведомление дата"},
             {"TP_REJECTEDREASON", "Причина за отказ"},
             {"TP_QUERY", "Заявление номер"},
             {"TP_DTQUERY", "Заявление дата"},
             {"TP_ANCART", "Анкетна карта"},
             {"TP_REGZH", "Рег по Закона за храните"},
             {"TP_COMMENT", "Коментар"},
             {"TP_PROTOCOL", "Протокол"},
             {"TP_BREAKDATE", "Дата на прекратяване"},
             {"TP_BREAKREASON", "Причина за прекратяване"}});
    // Without the flag neither the header nor its eleven fields are listed; with it 12 lines come
    // between the permit's own fields and the person blocks.
    if (adsSigns)
        b.Group("Информационни табели и фирмени тотеми", {{"TP_ADSOUTNUMBER", "Изх. номер"},
                                                          {"TP_ADSOUTDATE", "Изх. номер дата"},
                                                          {"TP_ADSNUMBER", "Брой"},
                                                          {"TP_ADSNUMBER_VERBAL", "Брой словом"},
                                                          {"TP_ADSWIDTH", "Широчина"},
                                                          {"TP_ADSWIDTH_VERBAL", "Широчина словом"},
                                                          {"TP_ADSHEIGHT", "Височина"},
                                                          {"TP_ADSHEIGHT_VERBAL", "Височина словом"},
                                                          {"TP_ADSAREA", "Обща площ"},
                                                          {"TP_ADSAREA_VERBAL", "Обща площ словом"},
                                                          {"TP_ADSFROM", "Издаден от"}});
    b.Person("DEALER", "Търговеца", "Наименование на търговеца");
    b.Person("TPMANAGER", "Извършващ търговската дейност", "Извършващ търговската дейност");
    b.Payment();
    b.User();
    b.End();

    // Notices.
    b.Section(2);
    b.Group("Уведомление", {{"OR_NOMTXT", "Номер"},
                            {"OR_RTOM", "Том"},
                            {"OR_DTSTART", "Дата"},
                            {"OR_INDOCNOM", "Деловодство №"},
                            {"OR_DATE", "Деловодство дата"},
                            {"OR_NOTES", "Бележки"},
                            {"OR_ACTIVITY", "Дейност"},
                            {"OR_TOBACCO", "Продажба на цигари"},
                            {"OR_SPIRT", "Продажба на алкохол"},
                            {"OR_WTFROM", "Работно време от"},
                            {"OR_WTTO", "Работно време до"},
                            {"OR_CHARGETIME", "Време за зареждане"},
                            {"OR_FREEDAYS", "Почивни дни"},
                            {"OR_CERTOPER", "Удостоверение за експлоатация"},
                            {"OR_CERTOPERDATE", "Удостоверение за експлоатация дата"},
                            {"OR_ZZH", "Удост. по Закона за храните"},
                            {"OR_ZZZ", "Удост. по Закона за занаятите"},
                            {"OR_MD", "Майсторското свидетелство"},
                            {"OR_INBUILDING", "В сграда"},
                            {"OR_NOTIN30M", "На повече от 30 метра от сграда"}});
    b.Person("DEALER", "Търговеца", "Наименование на търговеца");
    b.Site(false);
    b.Person("DEALEROWNER", "Собственика на обекта", "Собственика на обекта");
    b.Person("DEALERMANAGER", "Управител на обекта", "Управител на обекта");
    // The deputy block occurs in this section only; the other three persons are those of the
    // permits.
    b.Person("DEALERDEPUTY", "Отговорник за обекта", "Отговорник за обекта");
    b.Payment();
    b.User();
    b.End();

    // Categorizations.
    struct Worded {
        const char* name;
        const char* longText;
        const char* shortText;
    };
    // Each row holds both wordings of one field. They differ in more than length: CAT_ORDER reads
    // "Протокол за определяне на категория" in the long form and "Заповед" in the short one. The
    // placeholder stays @CAT_ORDER@, so a template's text does not depend on the setting.
    static const Worded worded[] = {
        {"CAT_PROTOCOL", "Протокол за раглеждане на документи", "Протокол"},
        {"CAT_PROTOCOLDATE", "Протокол за раглеждане дата", "Протокол дата"},
        {"CAT_PROTOCOLORDER", "Заповед за временно удостоверение", "Протокол-заповед"},
        {"CAT_PROTOCOLORDERDATE", "Дата на заповед за временно удостоверение", "Протокол-заповед дата"},
        {"CAT_ORDER", "Протокол за определяне на категория", "Заповед"},
        {"CAT_ORDERDATE", "Дата на протокол за определяне на категория", "Заповед дата"},
        {"CAT_QUERYKMET", "Заповед за определяне на категория", "Заповед на кмета"},
        {"CAT_QUERYKMETDATE", "Дата на заповед за определяне на категория", "Заповед на кмета дата"},
    };
    b.Section(3);
    b.Group("Категоризация", {{"CAT_CERT", "Удостоверение за категоризация"},
                              {"CAT_CERTDATESTART", "Дата на удостоверение"},
                              {"CAT_CERTDATESTOP", "Валидност на удостоверение"},
                              {"KAT_TEXT", "Категория"},
                              {"CAT_CATEGORYDATESTART", "Категория начало"},
                              {"CAT_CATEGORYDATESTOP", "Категория край"},
                              {"CAT_CAPACITY", "Капацитет"},
                              {"CAT_CAPACITYINSIDE", "Капацитет закрито места"},
                              {"CAT_CAPACITYOUTSIDE", "Капацитет открито места"},
                              {"CAT_CAPACITYROOMS", "Капацитет стай/апартаменти"},
                              {"CAT_CAPACITYBEDS", "Капацитет легла"}});
    // Field writes no header, so these eight lines and the nine after them still belong to the
    // group opened above. They stand apart because their text depends on longWording.
    for (const Worded& w : worded)
        b.Field(w.name, longWording ? w.longText : w.shortText);
    for (const auto& [name, description] :
         Fields{{"CAT_CERTTERM", "Временно удостоверение"},
                {"CAT_CERTTERMDATESTART", "Дата на временно удостоверение"},
                {"CAT_CERTTERMDATESTOP", "Валидност на временно удостоверение"},
                {"CAT_DELONUM", "Номер от деловодство"},
                {"CAT_DELODATE", "Дата от деловодство"},
                {"CAT_COMMENT", "Коментар"},
                {"CAT_BREAKORDER", "Заповед за прекратяване"},
                {"CAT_BREAKDATE", "Дата на заповед за прекратяване"},
                {"CAT_BREAKREASON", "Причина за прекратяване"}})
        b.Field(name, description);
    // {} keeps the default header "-- Търговеца --  МОЛ --", and the last argument replaces the
    // MOL name text. Without it that line would read "Извършващ дейност в обекта - МОЛ".
    b.Person("DEALER", "Търговеца", "Извършващ дейност в обекта", {}, "Наименование на търговеца - МОЛ");
    b.Site(false);
    b.Person("DEALEROWNER", "Собственика на обекта", "Собственика на обекта");
    b.Person("DEALERMANAGER", "Управител на обекта", "Управител на обекта");
    b.Payment();
    b.User();
    b.End();

    // Payment letters.
    b.Section(4);
    b.Group("Информация за плащане", {{"DOCNUM", "Номер на документ от регистъра"},
                                      {"DOCDATE", "Дата на документ от регистъра"},
                                      {"DOCTYPE", "Тип на документ от регистъра"}});
    // Continues the group that DOCNUM opened. With false the invoice lines read "Номер на фактура"
    // and "Дата на фактура", without the word for "last".
    b.PaymentFields(false);
    b.Person("DEALER", "Търговеца", "Наименование на търговеца");
    b.User();
    b.End();

    // Taxi permits.
    b.Section(5);
    b.Group("Разрешително за таксиметров превоз", {{"TAXI_REGNUM", "Номер на разрешително"},
                                                   {"TAXI_CARTERNUM", "Номер на превозвач"},
                                                   {"TAXI_DATESTART", "Начална дата"},
                                                   {"TAXI_DATESTOP", "Крайна дата"},
                                                   {"TAXI_ISSUEDATE", "Дата на издаване"},
                                                   {"TAXI_HOLOGRAMSTICKER", "Холограмен стикер"},
                                                   {"TAXI_BREAK", "Дата на прекратяване"},
                                                   {"TAXI_BREAKCOMMENT", "Причина за прекратяване"},
                                                   {"TAXI_DELONUM", "Деловодство номер"},
                                                   {"TAXI_DELODATE", "Деловодство дата"},
                                                   {"TAXI_COMMENT", "Коментар"}});
    b.Group("МПС", {{"CAR_REGNUM", "Регистрационен номер"},
                    {"CAR_MARKTEXT", "Марка"},
                    {"CAR_MODELTEXT", "Модел"},
                    {"CAR_YEAR", "Година"},
                    {"CAR_CITYTEXT", "Населено място"},
                    {"CAR_COMMENT", "Коментар"}});
    b.Person("DEALER", "Търговеца", "Наименование на търговеца");
    b.Person("TAXIDUTY", "Данъчно задължено лице", "Данъчно задължено лице");
    // Here only the MOL header is given and reads "-- Собственик на МПС - МОЛ --"; the default
    // would put МОЛ behind the closing dashes. The MOL name text still falls back to "Собственик
    // на МПС - МОЛ".
    b.Person("CAROWNER", "Собственик на МПС", "Собственик на МПС", "Собственик на МПС - МОЛ");
    // Listed by hand and not through Person: the driver has nine fields and no MOL block, and some
    // endings mean something else. DRIVER_DN is the identity card, where Person describes DN as a
    // tax number, and DRIVER_COURT is the card's place of issue.
    b.Group("Шофьор на МПС", {{"DRIVER_NAME", "Наименование"},
                              {"DRIVER_NM", "Населено място"},
                              {"DRIVER_ADDR_PLACE", "Адрес"},
                              {"DRIVER_BULSTAT", "Булстат/ЕГН"},
                              {"DRIVER_TEL", "Телефон"},
                              {"DRIVER_DN", "Лична карта"},
                              {"DRIVER_RSDDATA", "Лична карта дата"},
                              {"DRIVER_COURT", "Място на издаване на ЛК"},
                              {"DRIVER_COMMENT", "Допълнителен коментар"}});
    b.Payment();
    b.User();
    b.End();

    // Registrations.
    b.Section(6);
    b.Group("Регистрации", {{"RR_INPUTNUM", "Входящ номер"},
                            {"RR_INPUTDATE", "Входяща дата"},
                            {"RR_CERTNUM", "Удостоверение номер"},
                            {"RR_CERTDATE", "Удостоверение дата"},
                            {"RR_REGNUM", "Регистрация номер"},
                            {"RR_REGDATE", "Регистрация дата"},
                            {"RR_STOPNUM", "Прекратяване заповед"},
                            {"RR_STOPDATE", "Прекратяване дата"},
                            {"RR_TEXT", "Тип на място за настаняване"},
                            {"RR_CAPACITY", "Капацитет"},
                            {"RR_BEDS", "Брой легла"},
                            {"RR_SEASON", "Сезонност"},
                            {"RR_COMMENT", "Коментар"}});
    // Applicant and representative share the name texts "Име" and "Име - МОЛ"; only headers and
    // prefixes tell their blocks apart. MANAGER is a different prefix from DEALERMANAGER below, so
    // the names do not clash.
    b.Person("DEALER", "Заявител", "Име");
    b.Person("MANAGER", "Представител", "Име");
    // The one call with true: O_CADNUM is listed for registrations and for no other kind.
    b.Site(true);
    b.Person("DEALEROWNER", "Собственика на обекта", "Собственика на обекта");
    b.Person("DEALERMANAGER", "Управител на обекта", "Управител на обекта");
    b.Payment();
    b.User();
    b.End();
}

void TBlankFieldDesc::GetFieldDescriptions(const std::vector<std::string>& catalogue,
                                           std::vector<std::string>& result, int kind) {
    // Cleared before the catalogue is read, so result must not be the same vector. A kind without
    // a section, such as 7, leaves it empty.
    result.clear();
    // Changes ASCII letters only: 32 is the distance from 'a' to 'A', and the UTF-8 bytes of
    // Cyrillic text lie outside that range. The copy serves the comparison; the lines handed out
    // keep their case.
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return text;
    };
    auto trimmed = [](const std::string& text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    };
    const std::string header = "DOC_TYPE=" + std::to_string(kind);
    bool inside = false;
    for (const std::string& line : catalogue) {
        const std::string text = trimmed(line);
        // For kind 3 the sections 0 to 2 leave inside false, "DOC_TYPE=3" sets it and "DOC_TYPE=4"
        // ends the loop. The prefix only tells that a section starts; the whole line is compared
        // to choose it, so kind 1 would not take "DOC_TYPE=10".
        if (upper(text).starts_with("DOC_TYPE=")) {
            if (inside)
                break;
            inside = upper(text) == header;
            continue;
        }
        // Group headers pass through with the fields, so the result can be shown as it is grouped
        // in the catalogue.
        if (inside && !text.empty())
            result.push_back(text);
    }
}

std::vector<std::string> TBlankFieldDesc::CurrentDescriptions(int kind) {
    std::vector<std::string> catalogue, lines;
    // The settings are read and the whole catalogue is built at each call, so a changed setting
    // takes effect at the next one. CatAltText selects the long wording, TPUseAds the group of
    // signs.
    BuildFieldCatalogue(catalogue, UserSetting().CatAltText, UserSetting().TPUseAds);
    GetFieldDescriptions(catalogue, lines, kind);
    return lines;
}

// Indexed by kind, so the order must match the section numbers of BuildFieldCatalogue; a new kind
// needs a section there and a name at the same place here. These are not the payment types
// DocumentKeyColumn takes: a notice is 2 here and 3 there.
const std::vector<std::string>& TBlankFieldDesc::TypeNames() {
    static const std::vector<std::string> names = {"Разрешително",  "Временно разрешение", "Уведомление",
                                                   "Категоризация", "Плащания - Писма",    "Таксита",
                                                   "Регистрации"};
    return names;
}

} // namespace vendaria
