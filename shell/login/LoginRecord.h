#pragma once
// The login record that libMrvLogin.so fills, and the entries of its users and applications
// lists, laid out for 64-bit Linux. The program and the library both include this header, so
// the layout is fixed here once and checked by the static_asserts below.
//
// Texts are length-prefixed CP1251 strings: one length byte, then at most N bytes. The
// offsets of every text and of the user id and users count are those of the 32-bit record;
// the two list pointers are 8 bytes wide and 8-aligned here, which moves the applications
// count from 1924 to 1928 and the applications pointer from 1928 to 1936. The whole record
// is 1944 bytes (32-bit: 1932).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vendaria {

// A length-prefixed CP1251 text of at most N bytes.
template <std::size_t N> struct TShortString {
    static_assert(N > 0 && N <= 255);
    static constexpr std::size_t Capacity = N;

    unsigned char length;
    char text[N];

    // The stored bytes (a length byte above N counts as N).
    std::string_view view() const noexcept { return {text, length <= N ? length : N}; }

    // Stores the bytes; returns false and stores nothing when they do not fit.
    bool assign(std::string_view cp1251) noexcept {
        if (cp1251.size() > N)
            return false;
        clear();
        length = static_cast<unsigned char>(cp1251.size());
        std::memcpy(text, cp1251.data(), cp1251.size());
        return true;
    }

    // Stores at most the first N bytes.
    void assignTruncated(std::string_view cp1251) noexcept { assign(cp1251.substr(0, N)); }

    // Zeroes the length and every byte (also the ones after the text).
    void clear() noexcept { std::memset(this, 0, sizeof(*this)); }
};

// One entry of the users list (GetAppUsersList): a user of the module logged into.
struct TUsersInfoEntry {
    std::int32_t userId;        // 0
    TShortString<50> loginName; // 4
    TShortString<50> fullName;  // 55
};                              // 108 bytes with the tail padding

// One entry of the applications list (GetUserRights): an application the user may use and
// the database account the user has there.
struct TUserRightsEntry {
    TShortString<50> moduleName;       // 0
    TShortString<50> databaseUser;     // 51
    TShortString<50> databasePassword; // 102
    TShortString<50> applicationCode;  // 153
};                                     // 204 bytes

// The record of one login with libMrvLogin.so. The caller zeroes it before each login; for a
// silent login it puts the user name and password into databaseUser and databasePassword.
// The library never reads or writes the two list pointers: they are the caller's place for
// the lists it allocates after the login (sized by the two counts).
struct TLogInfoRec {
    TShortString<250> database;             // 0: the program's database, host/port:path
    TShortString<250> loginDatabase;        // 251: the login system's own store, host/port:path
    TShortString<50> databaseUser;          // 502
    TShortString<50> databasePassword;      // 553
    std::int32_t userId;                    // 604
    TShortString<50> fullName;              // 608
    TShortString<50> loginName;             // 659
    unsigned char reserved1[812 - 710];     // 710
    TShortString<50> loginDatabaseUser;     // 812
    TShortString<50> loginDatabasePassword; // 863
    unsigned char reserved2[1916 - 914];    // 914
    std::int32_t usersCount;                // 1916
    TUsersInfoEntry* users;                 // 1920
    std::int32_t applicationsCount;         // 1928
    TUserRightsEntry* applications;         // 1936
};

static_assert(sizeof(void*) == 8, "the login record is laid out for 64-bit");
static_assert(offsetof(TLogInfoRec, database) == 0);
static_assert(offsetof(TLogInfoRec, loginDatabase) == 251);
static_assert(offsetof(TLogInfoRec, databaseUser) == 502);
static_assert(offsetof(TLogInfoRec, databasePassword) == 553);
static_assert(offsetof(TLogInfoRec, userId) == 604);
static_assert(offsetof(TLogInfoRec, fullName) == 608);
static_assert(offsetof(TLogInfoRec, loginName) == 659);
static_assert(offsetof(TLogInfoRec, loginDatabaseUser) == 812);
static_assert(offsetof(TLogInfoRec, loginDatabasePassword) == 863);
static_assert(offsetof(TLogInfoRec, usersCount) == 1916);
static_assert(offsetof(TLogInfoRec, users) == 1920);
static_assert(offsetof(TLogInfoRec, applicationsCount) == 1928);
static_assert(offsetof(TLogInfoRec, applications) == 1936);
static_assert(sizeof(TLogInfoRec) == 1944);

static_assert(offsetof(TUsersInfoEntry, loginName) == 4);
static_assert(offsetof(TUsersInfoEntry, fullName) == 55);
static_assert(sizeof(TUsersInfoEntry) == 108);
static_assert(offsetof(TUserRightsEntry, databaseUser) == 51);
static_assert(offsetof(TUserRightsEntry, databasePassword) == 102);
static_assert(offsetof(TUserRightsEntry, applicationCode) == 153);
static_assert(sizeof(TUserRightsEntry) == 204);

} // namespace vendaria
