// The signature of a request signed with the cloud provider's API key or session token.

#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::ThriftExtension;

namespace apache
{
namespace thrift
{
namespace transport
{
    void TETHttpClient::CreateSignature(const std::string& in_contentSha, const unsigned& in_contentLength,
                                        std::string& out_dateLine, std::string& out_authorizationLine)
    {
        TEOCISettings& oci = m_settings.m_ociSettings;
        out_dateLine = "date: " + TEUtils::GetDFIReqDateHeaderVal();
        // The token and the key change together under the lock when a connection signs in
        // again, and the key's count of owners is not thread-safe: sign under the lock.
        Talvo::Support::CriticalSectionLock lock(oci.m_tokenLock);
        const std::string token = oci.m_token;
        const std::string keyId =
            token.empty() ? oci.m_tenancy + "/" + oci.m_user + "/" + oci.m_fingerprint : "ST$" + token;
        const std::string signingString = "(request-target): post " + m_httpPath + "\n" + out_dateLine + "\n" +
            "host: " + GetHostAndPort() + "\n" + "x-content-sha256: " + in_contentSha + "\n" +
            "content-type: application/x-thrift\n" + "content-length: " + std::to_string(in_contentLength);
        std::string signature;
        Talvo::ThriftExtension::TEAutoEVPPKey none(nullptr);
        TEUtils::SignMessage(oci.m_privateKey.IsNull() ? none : *oci.m_privateKey, signingString, signature);
        out_authorizationLine = "Authorization: Signature headers=\"(request-target) date host x-content-sha256 "
                                "content-type content-length\",keyId=\"" +
            keyId + "\",algorithm=\"rsa-sha256\",signature=\"" + signature + "\",version=\"1\"";
    }
}
}
}
