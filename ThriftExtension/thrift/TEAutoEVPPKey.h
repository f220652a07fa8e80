#pragma once
// An OpenSSL private key shared by reference count on one thread at a time.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace Talvo
{
namespace ThriftExtension
{
    class TEAutoEVPPKey : public Support::UnsafeSharedObject
    {
    public:
        /// Takes ownership of in_key (may be null).
        explicit TEAutoEVPPKey(EVP_PKEY* in_key) : m_key(in_key) {}

        /// Frees the key.
        ~TEAutoEVPPKey() override;

        EVP_PKEY* Get() const { return m_key; }

        TEAutoEVPPKey(const TEAutoEVPPKey&) = delete;
        TEAutoEVPPKey& operator=(const TEAutoEVPPKey&) = delete;

    private:
        EVP_PKEY* m_key;
    };
}
}
