#pragma once
// An object that posts warnings to a listener the ODBC layer registers with it.

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}

namespace DSI
{
    /// The side of a data-store object that reports warnings: the ODBC layer registers its
    /// handle's diagnostics as the listener.
    class IWarningSource
    {
    public:
        virtual ~IWarningSource() {}

        /// The registered listener (not owned); null until one is registered.
        virtual Support::IWarningListener* GetWarningListener() = 0;

        /// Stores the listener (not owned), replacing an earlier one.
        virtual void RegisterWarningListener(Support::IWarningListener* in_listener) = 0;

    protected:
        IWarningSource() {}
    };
}
}
