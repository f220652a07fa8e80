#pragma once
// Shared base of the environment, connection and statement attribute stores, and the moves of
// values between ODBC arguments and AttributeData.

#include "ODBC/Attributes/IAttributeChangedListener.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeType.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}
namespace ODBC
{
    /// An attribute store. Concrete stores take m_lock around every public Get and Set; the
    /// listeners are told under that lock, after a successful change.
    class Attributes : public IAttributeChangedListener
    {
    public:
        explicit Attributes(Support::IWarningListener* in_warningListener);
        ~Attributes() override;

        /// Writes one attribute into the application's buffer.
        virtual void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) = 0;

        /// Sets one attribute from ODBC arguments.
        virtual void SetAttribute(int in_attribute, void* in_value, int in_length) = 0;

        /// Appends in_listener unless it is already registered.
        void RegisterListener(IAttributeChangedListener* in_listener);

        /// Removes in_listener, keeping the order of the others; unknown ones are ignored.
        virtual void UnregisterListener(IAttributeChangedListener* in_listener);

        /// Writes in_data to the application's output: integers and pointers at their own width
        /// (the ODBC SQL_IS_* length codes are not examined), strings as SQLWCHAR text with the
        /// length in bytes. out_value and out_stringLength may be null. A truncated string posts
        /// 01004 to in_warningListener.
        static void ExtractAttrData(
            Support::IWarningListener* in_warningListener,
            const Support::AttributeData& in_data,
            int in_bufferLength,
            void* out_value,
            int* out_stringLength);

        /// A new value of in_type from ODBC input arguments: integers and pointers travel in the
        /// pointer itself and are narrowed without a range check; a string is read from an
        /// SQLWCHAR buffer of in_length bytes (SQL_NTS: to its NUL) up to its first NUL.
        static Support::AutoPtr<Support::AttributeData> MakeNewAttrData(
            void* in_value,
            Support::AttributeType in_type,
            int in_length);

    protected:
        /// Tells every listener, in registration order.
        void NotifyAttributeChanged(int in_attribute, void* in_value, int in_length);

        /// The stored value of in_attribute, or null.
        Support::AttributeData* FindValue(int in_attribute) const;

        /// Stores in_value under in_attribute, deleting the value it replaces.
        void StoreValue(int in_attribute, Support::AutoPtr<Support::AttributeData> in_value);

        /// Stores in_value only when nothing is stored under in_attribute yet.
        void StoreValueIfMissing(int in_attribute, Support::AutoPtr<Support::AttributeData> in_value);

        std::map<int, Support::AttributeData*> m_values;
        std::vector<IAttributeChangedListener*> m_listeners;
        Support::IWarningListener* m_warningListener;
        Support::CriticalSection m_lock;

    private:
        Attributes(const Attributes&) = delete;
        Attributes& operator=(const Attributes&) = delete;
    };
}
}
