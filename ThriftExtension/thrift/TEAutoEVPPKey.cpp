/*
 * Frees the owned OpenSSL key; EVP_PKEY_free does nothing on null.
 */
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"

#include <openssl/evp.h>

namespace Talvo
{
namespace ThriftExtension
{
TEAutoEVPPKey::~TEAutoEVPPKey()
{
    EVP_PKEY_free(m_key);
}
}
}
