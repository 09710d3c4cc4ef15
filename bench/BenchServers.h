#pragma once
// What the database benchmarks share: running one benchmark on every available server, and
// the word pools the synthetic firm names are made of.

#include "tests/support/TestServer.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace vendaria::bench {

// Runs the benchmark on each available server (an unavailable one is named and skipped; a
// failure is printed and counted); the exit code of the benchmark program.
inline int RunOnServers(const std::function<bool(const test::TestServer&)>& benchServer) {
    bool ok = true;
    for (const auto& server : test::availableServers()) {
        if (!server.unavailable.empty()) {
            std::printf("== %s unavailable: %s\n", server.name.c_str(), server.unavailable.c_str());
            continue;
        }
        try {
            ok &= benchServer(server);
        } catch (const std::exception& e) {
            std::printf("== %s failed: %s\n", server.name.c_str(), e.what());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

// The positional parameters of a prepared statement: "?, ?" on Firebird, "$1, $2" on PostgreSQL.
inline std::string Placeholders(int dialect, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? ", " : "") + (dialect == 1 ? std::string("?") : "$" + std::to_string(i));
    return text;
}

// Twenty trades and twenty rivers: name i is kFirst[i % 20] + kSecond[(i / 20) % 20] + ...
inline const char* const kFirmFirst[] = {"Търговия", "Строй", "Агро",  "Транс",   "Мебел",  "Хлебна", "Вино",
                                         "Текстил",  "Метал", "Пласт", "Електро", "Авто",   "Фарма",  "Кафе",
                                         "Книга",    "Дърво", "Камък", "Стъкло",  "Хартия", "Обувки"};
inline const char* const kFirmSecond[] = {
    "Витоша", "Родопи", "Пирин", "Рила", "Балкан", "Дунав",  "Марица",   "Струма", "Искър", "Янтра",
    "Тунджа", "Осъм",   "Вит",   "Лом",  "Огоста", "Камчия", "Ропотамо", "Велека", "Места", "Арда"};

} // namespace vendaria::bench
