// The request-signing helpers of TEUtils: the body digest, the request date and the RSA signature.

#include "ThriftExtension/Utils/TEUtils.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <ctime>
#include <memory>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace TEUtils
{
namespace
{
    [[noreturn]] void ThrowSignatureError()
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TERSASignatureError"),
                                   std::vector<talvo_wstring>(1, talvo_wstring(GetOpenSSLErrorMessage().c_str()))));
    }
}

void GenerateContentShaHeader(const std::string& in_body, std::string& out_sha)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(in_body.data()), in_body.size(), digest);
    out_sha.clear();
    DriverSupport::DSEncryptionUtils::Base64Encode(digest, SHA256_DIGEST_LENGTH, out_sha);
}

std::string GetDFIReqDateHeaderVal()
{
    // Day and month names in English whatever the process's locale: written by hand.
    static const char* const DAYS[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const MONTHS[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const std::time_t now = std::time(nullptr);
    std::tm utc = {};
    gmtime_r(&now, &utc);
    char text[40];
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[utc.tm_wday], utc.tm_mday,
                  MONTHS[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void SignMessage(TEAutoEVPPKey& in_key, const std::string& in_message, std::string& out_signature)
{
    if (nullptr == in_key.Get())
    {
        ThrowSignatureError();
    }
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t length = 0;
    if (!context || (1 != EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, in_key.Get())) ||
        (1 != EVP_DigestSignUpdate(context.get(), in_message.data(), in_message.size())) ||
        (1 != EVP_DigestSignFinal(context.get(), nullptr, &length)))
    {
        ThrowSignatureError();
    }
    std::vector<unsigned char> signature(length);
    if (1 != EVP_DigestSignFinal(context.get(), signature.data(), &length))
    {
        ThrowSignatureError();
    }
    out_signature.clear();
    DriverSupport::DSEncryptionUtils::Base64Encode(signature.data(), static_cast<talvo_uint32>(length), out_signature);
}
}
}
}
