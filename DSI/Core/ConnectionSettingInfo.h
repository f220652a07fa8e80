#pragma once
// A data store's description of one of its connection settings.

namespace Talvo
{
namespace DSI
{
    /// The connection base only keeps these (by id) and hands them out; a data store derives
    /// its own descriptions from this class.
    class ConnectionSettingInfo
    {
    public:
        virtual ~ConnectionSettingInfo() {}

    protected:
        ConnectionSettingInfo() {}
    };
}
}
