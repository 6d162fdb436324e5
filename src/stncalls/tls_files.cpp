/*
 * Checks a certificate and its private key by loading both through OpenSSL. CheckTlsFiles stops at
 * the first failure and puts its cause in reason: the certificate file comes first, then the key
 * file, then whether the two belong together. Files, certificate and key are held by owning
 * pointers, so each early return releases them.
 */
#include "stncalls/tls_files.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenPem(const std::string& option, const std::string& path, std::string& reason) {
  File f(std::fopen(path.c_str(), "r"));
  if (!f) {
    // Saved at once, since building the strings below may change errno.
    const int error = errno;
    reason = option + " " + path + ": " + Shown("не прочесть: "_cp) + SystemReason(error);
  }
  return f;
}

// A key under a password is refused rather than asked for on a terminal.
int NoPassword(char*, int, int, void*) { return 0; }

}  // namespace

bool CheckTlsFiles(const std::string& cert, const std::string& key, std::string& reason) {
  File certFile = OpenPem("--cert", cert, reason);
  if (!certFile) return false;
  std::unique_ptr<X509, decltype(&X509_free)> x509(PEM_read_X509(certFile.get(), nullptr, nullptr, nullptr),
                                                   &X509_free);
  if (!x509) {
    reason = "--cert " + cert + Shown(": нет сертификата в формате PEM"_cp);
    return false;
  }
  File keyFile = OpenPem("--key", key, reason);
  if (!keyFile) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      PEM_read_PrivateKey(keyFile.get(), nullptr, &NoPassword, nullptr), &EVP_PKEY_free);
  if (!pkey) {
    reason = "--key " + key + Shown(": нет закрытого ключа в формате PEM (или он под паролем)"_cp);
    return false;
  }
  // Compares the public part of the key with the one in the certificate.
  if (X509_check_private_key(x509.get(), pkey.get()) != 1) {
    reason = "--key " + key + Shown(": ключ не от сертификата "_cp) + cert;
    return false;
  }
  // Empties OpenSSL's per-thread error queue, so that later calls find no entries left from here.
  ERR_clear_error();
  return true;
}

}  // namespace kvt::stncalls
