#pragma once
// One authentication exchange with a target service: tokens out, the peer's tokens in.

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Owned by whoever asked the credentials for it.
    class ISecurityContext
    {
    public:
        virtual ~ISecurityContext() {}

        /// The first token to send.
        virtual std::vector<unsigned char> GetToken() = 0;

        /// The next token to send after the peer's; empty once the context is established.
        virtual std::vector<unsigned char> UpdateToken(const std::vector<unsigned char>& in_peerToken) = 0;

        /// Fixed once the exchange has begun.
        virtual void SetRequestMutualAuthentication(bool in_isRequested) = 0;
        virtual bool GetRequestMutualAuthentication() const = 0;
        virtual void SetRequestDelegation(bool in_isRequested) = 0;
        virtual bool GetRequestDelegation() const = 0;
    };
}
}
