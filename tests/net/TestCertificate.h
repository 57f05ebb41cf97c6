// The test certificate: one for 127.0.0.1 that signs itself (a CA of its
// own, valid from 2000 to 2199), and its key. The test servers present it;
// a client trusts it only where a test adds it (TTrustTestCertificate).
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace TestCertificateDetail {
inline constexpr char kCertPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBTjCB9qADAgECAhQtodAV9ruFhq30Wb2f0+pikoY9ATAKBggqhkjOPQQDAjAU\n"
    "MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjE5OTEyMzEw\n"
    "MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49\n"
    "AwEHA0IABMX186WHmOmU1zav7311XwuKamEH1MJs74phnr5rKiqcaa8FeGNNzEB4\n"
    "V6rzCiWwiT3m9rudQqnukDEfTtQ7NomjJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiBn3uRLhQzEPBGCNRF2NFYa\n"
    "mynKEUiPrlcls4gsCyCslAIgMyDPAFIEX8Unf2wZtxcqUjDVy5LGHGf0KPPktHNs\n"
    "GC4=\n"
    "-----END CERTIFICATE-----\n";
inline constexpr char kKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgLIcd+/a8eT5EmOfu\n"
    "Xtc1pWhB6yuYBaUFI3PG5VNHwDehRANCAATF9fOlh5jplNc2r+99dV8LimphB9TC\n"
    "bO+KYZ6+ayoqnGmvBXhjTcxAeFeq8wolsIk95va7nUKp7pAxH07UOzaJ\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace TestCertificateDetail

inline QSslCertificate TestCertificate() {
    return QSslCertificate(QByteArray(TestCertificateDetail::kCertPem));
}
inline QSslKey TestCertificateKey() {
    return QSslKey(QByteArray(TestCertificateDetail::kKeyPem), QSsl::Ec);
}

// While it lives, the process's default TLS configuration trusts the test
// certificate as well; the one before comes back when it goes.
class TTrustTestCertificate {
public:
    TTrustTestCertificate() : FBefore(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration Trusting = FBefore;
        Trusting.addCaCertificate(TestCertificate());
        QSslConfiguration::setDefaultConfiguration(Trusting);
    }
    ~TTrustTestCertificate() { QSslConfiguration::setDefaultConfiguration(FBefore); }
    TTrustTestCertificate(const TTrustTestCertificate&) = delete;
    TTrustTestCertificate& operator=(const TTrustTestCertificate&) = delete;

private:
    QSslConfiguration FBefore;
};
