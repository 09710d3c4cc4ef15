/*
 * Keeps pairs of administrator and operator database accounts, one pair per application code, and
 * picks the account to connect with after a login. Load and save translate between the pairs and
 * the sections of a key file, while set is the way to add or replace a pair under the full checks.
 * select finds the pair by code and then chooses between its two accounts by the user name the
 * login returned.
 */
#include "shell/login/FixedAccounts.h"

#include "shell/login/KeyFile.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <algorithm>
#include <sys/stat.h>

namespace vendaria {

TFixedAccounts TFixedAccounts::Load(const std::filesystem::path& file) {
    const TKeyFile keys = TKeyFile::Load(file);
    TFixedAccounts result;
    for (const TKeyFile::Section& s : keys.sections()) {
        TFixedAccountPair pair;
        pair.code = s.name;
        // Values are looked up by section name, and the first section of that name answers, so a
        // repeated section gives a second pair with the values of the first.
        pair.adminRoleUser = keys.value(s.name, "AdminRoleUser", "");
        pair.adminUser = keys.value(s.name, "AdminUser", "");
        pair.adminPassword = keys.value(s.name, "AdminPassword", "");
        pair.operatorUser = keys.value(s.name, "OperatorUser", "");
        pair.operatorPassword = keys.value(s.name, "OperatorPassword", "");
        // A missing key reads as empty. The three names are required, but a missing password is
        // accepted and stays empty.
        if (pair.adminRoleUser.empty() || pair.adminUser.empty() || pair.operatorUser.empty())
            throw ELogin("Непълни постоянни акаунти на " + pair.code + " във файла " + file.string() + "!!!");
        result.m_pairs.push_back(std::move(pair));
    }
    return result;
}

TFixedAccounts TFixedAccounts::LoadFromLoginFolder() {
    return Load(LoginFolder(ExecutableFolder()) / kLoginFixedAccountsFile);
}

void TFixedAccounts::save(const std::filesystem::path& file) const {
    // The key file is built from nothing, so comments and unknown keys of an earlier file are not
    // carried over.
    TKeyFile keys;
    for (const TFixedAccountPair& p : m_pairs) {
        keys.set(p.code, "AdminRoleUser", p.adminRoleUser);
        keys.set(p.code, "AdminUser", p.adminUser);
        keys.set(p.code, "AdminPassword", p.adminPassword);
        keys.set(p.code, "OperatorUser", p.operatorUser);
        keys.set(p.code, "OperatorPassword", p.operatorPassword);
    }
    keys.save(file, S_IRUSR | S_IWUSR);
}

const TFixedAccountPair* TFixedAccounts::find(std::string_view code) const& {
    auto it = std::ranges::find_if(m_pairs, [&](const auto& p) { return SameLogin(p.code, code); });
    // The pointer leads into m_pairs, so a later set may leave it dangling when the vector grows;
    // use it before changing the accounts.
    return it == m_pairs.end() ? nullptr : &*it;
}

void TFixedAccounts::set(TFixedAccountPair pair) {
    // The code becomes a section name in the file, so characters with a meaning in that format are
    // refused, as are the comma and the space.
    if (pair.code.empty() || pair.code.find_first_of("[]=;#, ") != std::string::npos)
        throw ELogin("Неприемлив код на приложение: " + pair.code);
    for (const std::string* name : {&pair.adminRoleUser, &pair.adminUser, &pair.operatorUser})
        if (name->empty())
            throw ELogin("Имената на постоянните акаунти не може да бъдат празни!!!");
    CheckLoginText("Името на администраторската роля", pair.adminRoleUser, kMaxLoginAccountChars);
    CheckLoginText("Администраторският акаунт", pair.adminUser, kMaxLoginAccountChars);
    CheckLoginText("Паролата на администраторския акаунт", pair.adminPassword, kMaxLoginAccountChars);
    CheckLoginText("Операторският акаунт", pair.operatorUser, kMaxLoginAccountChars);
    CheckLoginText("Паролата на операторския акаунт", pair.operatorPassword, kMaxLoginAccountChars);
    if (SameLogin(pair.code, "AVENDARIA")) {
        // The access level is the fifth character of the account the program connects with.
        auto levelAccount = [](const std::string& name, char level) {
            return name.size() == 5 && name[4] == level;
        };
        // "abcd6" passes for the administrators and "abcd7" for the operators; "abc6" fails on
        // length and "abcd8" on its last character.
        if (!levelAccount(pair.adminUser, '6') || !levelAccount(pair.operatorUser, '7'))
            throw ELogin("Акаунтите на AVENDARIA трябва да са от 5 знака и да завършват на 6 "
                         "(администратори) и 7 (оператори)!!!");
        // size counts bytes and only ASCII letters pass, so Cyrillic letters in UTF-8 are refused
        // whatever their number.
        const bool eightLetters =
            pair.adminRoleUser.size() == 8 && std::ranges::all_of(pair.adminRoleUser, [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            });
        if (!eightLetters)
            throw ELogin("Името на администраторската роля трябва да бъде от 8 латински букви!!!");
    }
    auto it = std::ranges::find_if(m_pairs, [&](const auto& p) { return SameLogin(p.code, pair.code); });
    if (it == m_pairs.end())
        m_pairs.push_back(std::move(pair));
    else
        *it = std::move(pair);
}

std::optional<TFixedAccount> TFixedAccounts::select(std::string_view code,
                                                    std::string_view returnedUser) const {
    const TFixedAccountPair* pair = find(code);
    if (pair == nullptr)
        return std::nullopt;
    if (SameLogin(returnedUser, pair->adminRoleUser))
        return TFixedAccount{pair->adminUser, pair->adminPassword};
    // Any name other than the administrators' role, even an empty one, falls to the operators'
    // account, so an unexpected answer never yields the administrators' one.
    return TFixedAccount{pair->operatorUser, pair->operatorPassword};
}

} // namespace vendaria
