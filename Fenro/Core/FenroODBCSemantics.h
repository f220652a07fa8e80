#pragma once
// This driver's ODBC-behaviour hooks.

#include "DriverSupport/Core/DSODBCSemantics.h"

namespace Talvo
{
namespace Fenro
{
    class FenroODBCSemantics : public DriverSupport::DSODBCSemantics
    {
    public:
        /// A marker of text of unknown length says the decimal digits of DECIMAL(38,18).
        void SQLDescribeParamPostHook(DSI::IStatement&, talvo_uint16, talvo_int16*, talvo_uint64*,
                                      talvo_int16* io_decimalDigits, talvo_int16*,
                                      const Support::SqlTypeMetadata& in_type) override;
    };
}
}
