#pragma once
// A backend connection borrowed from the pool, given back when the wrapper is destroyed.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Apache
{
namespace Hadoop
{
namespace Hive
{
    class ThriftHiveIf;
}
}
}

namespace Talvo
{
namespace Fenro
{
    class FenroHiveCxnPool;
    class FenroTCLIServiceIf;

    template <typename T>
    class FenroPooledHiveCxnWrapper
    {
    public:
        /// Made only by the pool.
        FenroPooledHiveCxnWrapper(std::string in_host, FenroHiveCxnPool* in_pool, T* in_cxn, talvo_uint16 in_port) :
            m_host(std::move(in_host)),
            m_pool(in_pool),
            m_cxn(in_cxn),
            m_port(in_port)
        {
        }

        /// Gives the connection back; never throws.
        ~FenroPooledHiveCxnWrapper();

        FenroPooledHiveCxnWrapper(const FenroPooledHiveCxnWrapper&) = delete;
        FenroPooledHiveCxnWrapper& operator=(const FenroPooledHiveCxnWrapper&) = delete;

        T* Get() const { return m_cxn; }

        /// Takes the connection out; the wrapper then gives nothing back.
        T* Detach()
        {
            T* cxn = m_cxn;
            m_cxn = nullptr;
            return cxn;
        }

        const std::string& GetHost() const { return m_host; }

        /// The pool the connection goes back to.
        FenroHiveCxnPool* GetPool() const { return m_pool; }

        talvo_uint16 GetPort() const { return m_port; }

    private:
        std::string m_host;
        FenroHiveCxnPool* m_pool;
        T* m_cxn;
        talvo_uint16 m_port;
    };

    typedef FenroPooledHiveCxnWrapper<FenroTCLIServiceIf> FenroPooledHS2Cxn;
    typedef FenroPooledHiveCxnWrapper<Apache::Hadoop::Hive::ThriftHiveIf> FenroPooledHS1Cxn;
}
}
