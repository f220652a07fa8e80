#pragma once
// One dynamic parameter's value for the execution trees, shared by every execution parameter made
// for its index: a copy of the bound bytes (none for NULL), the default-value flag and the output
// buffer of an output parameter. Nodes that cache a value computed from it listen for changes.

#include "SQLEngine/Core/SEExecutionHandles.h"
#include "Tools/TalvoTypes.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlData;
}

namespace SQLEngine
{
    class ETCacheInvalidationListener;

    class ETParameterData : public SEParameterDataHandle
    {
    public:
        /// Copies in_length bytes from in_input; a null in_input is a NULL value. The output data
        /// is not owned.
        ETParameterData(const void* in_input, talvo_uint32 in_length, bool in_isDefault, Support::SqlData* in_output);

        bool IsNull() const { return m_isNull; }

        /// The copied bytes; null for a NULL value.
        const void* GetData() const { return m_isNull ? nullptr : m_inputData.get(); }

        /// 0 for a NULL value.
        talvo_uint32 GetLength() const { return m_isNull ? 0 : m_inputLength; }

        bool IsDefaultValue() const { return m_isDefault; }

        Support::SqlData* GetOutputData() const { return m_outputData; }

        /// Stores the value for the next evaluation and clears the default flag. Unless the data
        /// was a default, the same NULL or the same bytes again change nothing, so that what was
        /// cached from the value stays valid; any change invalidates every listener.
        void SetInputData(const void* in_input, talvo_uint32 in_length);

        /// A change invalidates every listener.
        void SetIsDefaultValue(bool in_isDefault);

        /// A null listener raises SEInvalidArgumentException; one already registered is kept once.
        /// Not owned.
        void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener);

        /// NULL, or the stored bytes: from the request's offset, at most its maximum size, into a
        /// character or binary request (true while more remains); whole into any other, whose
        /// length must be the stored length. A default value cannot be read
        /// (SEInvalidOperationException).
        bool RetrieveData(Support::DataRequest& io_request);

    private:
        void InvalidateListeners();

        talvo_uint32 m_inputLength;
        std::unique_ptr<talvo_uint8[]> m_inputData;  // null until a value is stored
        bool m_isNull;
        Support::SqlData* m_outputData;
        bool m_isDefault;
        std::vector<ETCacheInvalidationListener*> m_listeners;
    };
}
}
