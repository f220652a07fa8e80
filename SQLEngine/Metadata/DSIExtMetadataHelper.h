#pragma once
// How the engine's catalog sources enumerate the tables and procedures of the data store.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Implemented by the data store. Each enumeration continues where its previous call
    /// stopped; neither restarts.
    class DSIExtMetadataHelper
    {
    public:
        /// One table or procedure; any part may be the NULL string.
        struct _Identifier
        {
            Support::talvo_wstring m_catalog;
            Support::talvo_wstring m_schema;
            Support::talvo_wstring m_name;
        };

        virtual ~DSIExtMetadataHelper() {}

        /// Writes the next procedure into out_identifier; false when none is left.
        virtual bool GetNextProcedure(_Identifier& out_identifier) = 0;

        /// Writes the next table into out_identifier; false when none is left.
        virtual bool GetNextTable(_Identifier& out_identifier) = 0;
    };
}
}
