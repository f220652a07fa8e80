#pragma once
// One dynamic parameter's value for the execution trees, shared by every execution parameter made
// for its index: a copy of the bound bytes (none for NULL), the use-default flag and the output
// buffer of an output parameter. Nodes that cache a value computed from it listen for changes.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class ETCacheInvalidationListener;

    class ETParameterData : public Support::UnsafeSharedObject
    {
    public:
        /// Copies in_length bytes from in_input; a null in_input is a NULL value of length 0.
        /// The output data is not owned.
        ETParameterData(const void* in_input, talvo_uint32 in_length, bool in_useDefault, Support::SqlData* in_output);

        bool IsNull() const { return m_isNull; }

        /// The copied bytes; null for a NULL value.
        const void* GetData() const { return m_isNull ? nullptr : m_data.data(); }

        talvo_uint32 GetLength() const { return static_cast<talvo_uint32>(m_data.size()); }

        bool UseDefaultValue() const { return m_useDefault; }

        Support::SqlData* GetOutputData() const { return m_output; }

        /// Stores the value for the next evaluation, as the constructor does; every listener is
        /// told.
        void SetInputData(const void* in_input, talvo_uint32 in_length);

        /// A change tells every listener.
        void SetIsDefaultValue(bool in_useDefault);

        /// A null listener raises SEInvalidArgumentException; one already registered is kept once.
        /// Not owned.
        void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener);

    private:
        void NotifyListeners();

        std::vector<talvo_uint8> m_data;
        std::vector<ETCacheInvalidationListener*> m_listeners;
        Support::SqlData* m_output;
        bool m_isNull;
        bool m_useDefault;
    };
}
}
