#include "originals/PasswordSeal.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vendaria {

namespace {

constexpr const char* kPrefix = "sealed:";

void initSodium() {
    if (sodium_init() < 0)
        throw EPasswordSeal("Библиотеката за шифриране не може да бъде заредена.");
}

std::vector<unsigned char> readKey(const std::filesystem::path& keyFile) {
    std::ifstream in(keyFile, std::ios::binary);
    std::vector<unsigned char> key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in.good())
        key.clear();
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw EPasswordSeal("Ключът за паролата на FTP не може да бъде прочетен: " + keyFile.string());
    return key;
}

// A new key written to a file only its owner can read; an existing file is never replaced.
std::vector<unsigned char> makeKey(const std::filesystem::path& keyFile) {
    std::vector<unsigned char> key(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(key.data());
    std::error_code ignored;
    std::filesystem::create_directories(keyFile.parent_path(), ignored);
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw EPasswordSeal("Ключът за паролата на FTP не може да бъде създаден: " + keyFile.string());
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) {
        std::filesystem::remove(keyFile, ignored);
        throw EPasswordSeal("Ключът за паролата на FTP не може да бъде създаден: " + keyFile.string());
    }
    return key;
}

} // namespace

bool TPasswordSeal::IsSealed(const std::string& stored) {
    return stored.rfind(kPrefix, 0) == 0;
}

std::string TPasswordSeal::Seal(const std::string& password, const std::filesystem::path& keyFile) {
    initSodium();
    std::error_code error;
    std::vector<unsigned char> key =
        std::filesystem::exists(keyFile, error) ? readKey(keyFile) : makeKey(keyFile);
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                          box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return kPrefix + text;
}

std::string TPasswordSeal::Open(const std::string& stored, const std::filesystem::path& keyFile) {
    initSodium();
    const std::string text = stored.substr(std::char_traits<char>::length(kPrefix));
    std::vector<unsigned char> box(text.size());
    size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        throw EPasswordSeal("Паролата на FTP е записана повредена.");
    std::vector<unsigned char> key = readKey(keyFile);
    std::string password(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int result = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(password.data()), box.data() + crypto_secretbox_NONCEBYTES,
        length - crypto_secretbox_NONCEBYTES, box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    if (result != 0)
        throw EPasswordSeal("Паролата на FTP не може да бъде разчетена с ключа " + keyFile.string());
    return password;
}

} // namespace vendaria
