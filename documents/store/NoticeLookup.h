#pragma once
// The notice look-ups every register that links to a notice uses: whether a notice exists,
// with its number, volume and date, and the trader and site it names. Qt-free.

#include "data/Value.h"

#include <string>

namespace vendaria {

class TSimpleManager;

struct TNoticeInfo {
    int key = 0; // 0: no such notice
    std::string number;
    std::string volume;
    Date date;      // without time; today when the notice is missing
    int trader = 0; // OR_FIRM, 0 when missing
    int site = 0;   // OR_OBJECT, 0 when missing
};

// The notice by its key (on the shared manager when none is given). For a key of 0 or less,
// or a missing notice, the key is 0, the date today and number and volume as given.
TNoticeInfo GetNoticeFull(int key, const std::string& number = {}, const std::string& volume = {},
                          TSimpleManager* manager = nullptr);
// The key when the notice exists, else 0; its number, volume and date into the arguments.
int GetNotice(int key, std::string& number, std::string& volume, Date& date,
              TSimpleManager* manager = nullptr);

} // namespace vendaria
