#pragma once
// Reads a value in its own type into an intermediate value, then converts it into the reader's
// buffer. The converter is chosen by the first value and the first buffer and kept, so no
// conversion allocates per row.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class ETValueConverter
    {
    public:
        /// The intermediate value has in_sourceMetadata (referenced, must outlive the converter).
        /// The listener and the connection are not owned; without a connection the process's
        /// converter factory serves.
        ETValueConverter(const Support::SqlTypeMetadata& in_sourceMetadata, Support::IWarningListener* in_listener,
                         DSI::IConnection* in_connection);

        /// The intermediate request, prepared for a read from in_offset of at most in_maxSize
        /// bytes: its NULL flag cleared and its length 0.
        Support::DataRequest& PrepareRead(talvo_int64 in_offset, talvo_int64 in_maxSize);

        /// Converts the value read into io_target; a warning goes to the listener, an error is
        /// raised.
        void Convert(Support::SqlData& io_target);

    private:
        Support::DataRequest m_intermediate;
        Support::AutoPtr<Support::ISqlToSqlConverter> m_converter;
        Support::IWarningListener* m_listener;
        DSI::IConnection* m_connection;
    };
}
}
