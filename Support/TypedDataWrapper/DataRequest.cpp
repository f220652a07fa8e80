/*
 * Manages one value buffer together with its type description and the offset, size limit and
 * default flag of a retrieval. Two flags record which of the two pointers must be deleted, and
 * metadata is owned only alongside owned data. Constructors build new objects in local owners
 * before storing them, while assignment, move and CreateSqlData work by swapping with another
 * request, so that whatever was held before is freed by that request's destructor.
 */
#include "Support/TypedDataWrapper/DataRequest.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <utility>

namespace Talvo
{
namespace Support
{
    namespace
    {
        const char* const UNIT_NAME = "TypedDataWrapper/DataRequest";
    }

    // The other constructors delegate here first. Once this has finished, an exception in their
    // bodies still runs the destructor, which needs null pointers and false flags to delete
    // nothing.
    DataRequest::DataRequest() :
        m_metadata(nullptr),
        m_sqlData(nullptr),
        m_offset(0),
        m_maxSize(0),
        m_ownsSqlData(false),
        m_ownsMetadata(false),
        m_isDefault(false)
    {
    }

    DataRequest::DataRequest(SqlData& in_data) : DataRequest()
    {
        // Both flags stay false, so the caller must keep in_data alive for as long as this
        // request, or a copy sharing it, uses it.
        m_sqlData = &in_data;
    }

    DataRequest::DataRequest(const SqlTypeMetadata& in_metadata, bool in_takeOwnCopy) : DataRequest()
    {
        AutoPtr<SqlTypeMetadata> copy;
        if (in_takeOwnCopy)
        {
            copy = in_metadata.Clone();
        }
        const SqlTypeMetadata* metadata = in_takeOwnCopy ? copy.Get() : &in_metadata;
        // The data is created from the clone when there is one, because it refers to its metadata
        // and must not depend on the caller's object. If creation throws, copy still frees the
        // clone.
        AutoPtr<SqlData> data = SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*metadata);
        m_metadata = metadata;
        m_ownsMetadata = in_takeOwnCopy;
        copy.Detach();
        m_sqlData = data.Detach();
        m_ownsSqlData = true;
    }

    DataRequest::DataRequest(talvo_int16 in_sqlType, bool in_isUnsigned) : DataRequest()
    {
        AutoPtr<SqlTypeMetadata> metadata =
            SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED);
        AutoPtr<SqlData> data = SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*metadata);
        m_metadata = metadata.Detach();
        m_ownsMetadata = true;
        m_sqlData = data.Detach();
        m_ownsSqlData = true;
    }

    DataRequest::DataRequest(const DataRequest& in_other) : DataRequest()
    {
        if (in_other.m_ownsSqlData)
        {
            if (nullptr == in_other.m_metadata)
            {
                TypeFrameworkErrors::ThrowInvalidArgument(UNIT_NAME, __LINE__);
            }
            // The value is not copied: the copy starts from the type's default value.
            AutoPtr<SqlTypeMetadata> copy;
            if (in_other.m_ownsMetadata)
            {
                copy = in_other.m_metadata->Clone();
            }
            // Borrowed metadata stays borrowed in the copy, so it must outlive both requests.
            const SqlTypeMetadata* metadata = in_other.m_ownsMetadata ? copy.Get() : in_other.m_metadata;
            AutoPtr<SqlData> data = SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*metadata);
            m_metadata = metadata;
            m_ownsMetadata = in_other.m_ownsMetadata;
            copy.Detach();
            m_sqlData = data.Detach();
            m_ownsSqlData = true;
        }
        else
        {
            // The ownership flags keep their initial false, so neither request deletes the shared
            // objects.
            m_metadata = in_other.m_metadata;
            m_sqlData = in_other.m_sqlData;
        }
        m_offset = in_other.m_offset;
        m_maxSize = in_other.m_maxSize;
        m_isDefault = in_other.m_isDefault;
    }

    DataRequest& DataRequest::operator=(const DataRequest& in_other)
    {
        // Self-assignment must do nothing: copying would replace an owned value with a default
        // one.
        if (this != &in_other)
        {
            DataRequest copy(in_other);
            Swap(copy);
        }
        return *this;
    }

    DataRequest::DataRequest(DataRequest&& io_other) noexcept : DataRequest()
    {
        Swap(io_other);
    }

    DataRequest::~DataRequest()
    {
        Release();
    }

    void DataRequest::CreateSqlData(const SqlTypeMetadata& in_metadata, bool in_takeOwnCopy)
    {
        // The new request is complete before the swap, so a failure leaves this one unchanged. The
        // swap also resets the rest: an offset of 100 set earlier becomes 0.
        DataRequest request(in_metadata, in_takeOwnCopy);
        Swap(request);
    }

    void DataRequest::CreateSqlData(talvo_int16 in_sqlType, bool in_isUnsigned)
    {
        DataRequest request(in_sqlType, in_isUnsigned);
        Swap(request);
    }

    void DataRequest::SetSqlData(SqlData& in_data)
    {
        Release();
        m_sqlData = &in_data;
        // Release leaves these three fields alone, so they are reset here.
        m_offset = 0;
        m_maxSize = 0;
        m_isDefault = false;
    }

    void DataRequest::Swap(DataRequest& io_other) noexcept
    {
        std::swap(m_metadata, io_other.m_metadata);
        std::swap(m_sqlData, io_other.m_sqlData);
        std::swap(m_offset, io_other.m_offset);
        std::swap(m_maxSize, io_other.m_maxSize);
        // Each flag must travel with its pointer, or an object would be deleted twice or leaked.
        std::swap(m_ownsSqlData, io_other.m_ownsSqlData);
        std::swap(m_ownsMetadata, io_other.m_ownsMetadata);
        std::swap(m_isDefault, io_other.m_isDefault);
    }

    void DataRequest::Release()
    {
        // The data goes first: it refers to the metadata.
        if (m_ownsSqlData)
        {
            delete m_sqlData;
        }
        if (m_ownsMetadata)
        {
            delete m_metadata;
        }
        // Clearing pointers and flags makes a repeated call harmless, such as the destructor's
        // after SetSqlData.
        m_sqlData = nullptr;
        m_metadata = nullptr;
        m_ownsSqlData = false;
        m_ownsMetadata = false;
    }
}
}
