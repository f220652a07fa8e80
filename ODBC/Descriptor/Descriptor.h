#pragma once
// The base of every descriptor handle: the header, the handle's diagnostics, the lock it is
// guarded by, and the five ODBC descriptor calls over the operations each kind fills in.

#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include <sqltypes.h>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
    class ILogger;
    class IMessageSource;
    class IWarningListener;
}
namespace ODBC
{
    class Connection;
    class Descriptor;

    /// Told when an explicitly allocated descriptor it uses goes away.
    class IDescriptorListener
    {
    public:
        virtual ~IDescriptorListener() = default;
        virtual void DropDescriptor(Descriptor* in_descriptor) = 0;
    };

    /// Base of every descriptor; the implementation descriptors (IRD, IPD) are registered as
    /// Descriptor, the application descriptors as AppDescriptor.
    class Descriptor : public ObjectWithHandle
    {
    public:
        Descriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log,
                   Support::CriticalSection& in_criticalSection, Connection* in_parentConnection);
        ~Descriptor() override;

        DiagManager* GetDiagManager() { return &m_diagMgr; }
        Connection* GetParentConnection() const { return m_parentConnection; }
        Support::CriticalSection& GetCriticalSection() const { return m_criticalSection; }
        const DescriptorHeader& GetHeader() const { return m_header; }

        /// True only for a descriptor the application allocated with SQLAllocHandle.
        virtual bool IsExplicit() const { return false; }
        /// Only an explicit descriptor keeps listeners; the others refuse.
        virtual void RegisterListener(IDescriptorListener* in_listener);
        virtual void UnregisterListener(IDescriptorListener* in_listener);

        /// Reads a header field (record 0 ignored) or a record field.
        virtual void GetField(Support::IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                              void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const = 0;
        /// Writes a field from a typed value (the address of an integer, or the pointer itself).
        virtual void SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length) = 0;
        virtual bool DynamicHasRecord(unsigned short in_recNumber) const = 0;
        virtual void DropRecord(unsigned short in_recNumber);
        /// Turns the ODBC value (an integer carried in the pointer, or a pointer) into a typed
        /// value by the field's kind and sets it.
        virtual void SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length);
        virtual void CopyDesc(const Descriptor* in_source) = 0;
        virtual void GetRecord(Support::IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* out_name,
                               short in_bufferLength, short* out_stringLength, short* out_type, short* out_subType,
                               SQLLEN* out_length, short* out_precision, short* out_scale, short* out_nullable) const = 0;
        virtual void SetRecord(unsigned short in_recNumber, short in_type, short in_subType, SQLLEN in_length,
                               short in_precision, short in_scale, void* in_data, SQLLEN* in_stringLength,
                               SQLLEN* in_indicator) = 0;
        /// Throws for a field the application may not write on this kind.
        virtual void RejectReadOnlyField(short in_fieldId) const = 0;
        virtual bool IsSupportedHeaderField(short in_fieldId) const = 0;

        /// A header field (integers 64-bit, pointers); unsupported: "DescFieldNotSupported".
        void GetHeaderField(short in_fieldId, void* out_value, int* out_length) const;
        /// Sets a header field from a typed value; unsupported: HY091 "InvalidDescFieldIdent".
        void SetHeaderField(short in_fieldId, void* in_value);
        /// Reads a non-string field under the lock, for copies and the statement layer.
        void GetNonStringField(unsigned short in_recNumber, short in_fieldId, void* out_value) const;

        SQLRETURN SQLGetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_fieldId, SQLPOINTER out_value,
                                   SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        SQLRETURN SQLSetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_fieldId, SQLPOINTER in_value,
                                   SQLINTEGER in_bufferLength);
        SQLRETURN SQLGetDescRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                 SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type, SQLSMALLINT* out_subType,
                                 SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                                 SQLSMALLINT* out_nullable);
        SQLRETURN SQLSetDescRec(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType, SQLLEN in_length,
                                SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data,
                                SQLLEN* in_stringLength, SQLLEN* in_indicator);
        SQLRETURN SQLCopyDesc(Descriptor* in_source);

    protected:
        /// Overwrites this header's count and array status pointer with the source's.
        void CopyCommonHeaderFields(const Descriptor* in_source);
        /// Copies the type fields of a record, the concise type first.
        void CopyCommonRecordFields(const Descriptor* in_source, unsigned short in_sourceRec, unsigned short in_targetRec);

        DescriptorHeader m_header;
        DiagManager m_diagMgr;
        Support::ILogger* m_log;
        Support::CriticalSection& m_criticalSection;
        Connection* m_parentConnection;

    private:
        enum class CallKind
        {
            READ,
            WRITE
        };
        template <typename Work>
        SQLRETURN RunCall(const char* in_function, CallKind in_kind, const SQLSMALLINT* in_recNumber, Work in_work);

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
    };
}
}
