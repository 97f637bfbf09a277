// SelfSignedPair.h: a fresh self-signed certificate and key for 127.0.0.1, written as PEM files in
// a temporary directory for a TLS test, removed afterwards.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace drelvan::testing {

// Builds a key and a certificate signed with it in memory, writes both as PEM files into a new
// directory under /tmp and frees the OpenSSL objects, so only the files outlast the constructor.
// The destructor deletes that directory, so the object must live until the last reader has opened
// the files; it can't be copied, as two owners would delete the same directory.
class SelfSignedPair {
public:
    SelfSignedPair() {
        // A writable array, because mkdtemp replaces the XXXXXX in place.
        char dirTemplate[] = "/tmp/drelvan-tls-XXXXXX";
        if (::mkdtemp(dirTemplate) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dir_ = dirTemplate;
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Offsets in seconds from now: valid from a minute ago, which tolerates a slightly slow
        // clock, until an hour ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject marks it as self-signed; this must come before X509_sign, whose
        // signature covers both names.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        write(certFile(), [&](FILE* file) { return PEM_write_X509(file, cert); });
        write(keyFile(), [&](FILE* file) {
            return PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
        });
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedPair() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SelfSignedPair(const SelfSignedPair&) = delete;
    SelfSignedPair& operator=(const SelfSignedPair&) = delete;

    std::string certFile() const { return dir_ + "/cert.pem"; }
    std::string keyFile() const { return dir_ + "/key.pem"; }

private:
    template <class Writer>
    static void write(const std::string& path, Writer writer) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr || writer(file) != 1) {
            throw std::runtime_error("cannot write " + path);
        }
        std::fclose(file);
    }

    std::string dir_;
};

}  // namespace drelvan::testing
