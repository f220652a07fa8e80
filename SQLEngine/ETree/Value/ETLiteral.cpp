#include "SQLEngine/ETree/Value/ETLiteral.h"

#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETValueConverter.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <vector>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
ETLiteral::ETLiteral(const Support::talvo_wstring& in_text) : m_text(in_text) {}

ETLiteral::ETLiteral(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<Support::SqlData> in_value)
    : m_metadata(std::move(in_metadata)), m_value(std::move(in_value))
{
    if (m_metadata.IsNull() || m_value.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETLiteral::~ETLiteral() {}

void ETLiteral::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitLiteral(this);
}

Support::talvo_wstring ETLiteral::GetLogString() const
{
    return Support::talvo_wstring(L"ETLiteral");
}

bool ETLiteral::RetrieveData(Support::DataRequest& io_request)
{
    Support::SqlData* data = io_request.GetSqlData();
    if (m_value.IsNull())
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(m_text, data, io_request.GetOffset(),
                                                                io_request.GetMaxSize());
    }
    if (m_metadata->IsBinaryType())
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(m_value->GetBuffer(), m_value->GetLength(), data,
                                                          io_request.GetOffset(), io_request.GetMaxSize());
    }
    // A value of fixed size, read in the literal's own type.
    if (data->GetLength() != m_value->GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    data->SetNull(false);
    std::memcpy(data->GetBuffer(), m_value->GetBuffer(), m_value->GetLength());
    return false;
}

Support::SharedPtr<ETValueExpr> ETLiteralFactory::MakeNewLiteral(const Support::talvo_wstring& in_text,
                                                                 const Support::SqlTypeMetadata& in_metadata,
                                                                 Support::IWarningListener& in_listener,
                                                                 DSI::IConnection& in_connection)
{
    if (in_metadata.IsAnyCharacterType())
    {
        return Support::SharedPtr<ETValueExpr>(new ETLiteral(in_text));
    }
    Support::AutoPtr<Support::SqlTypeMetadata> metadata = in_metadata.Clone();
    Support::AutoPtr<Support::SqlData> value = Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*metadata);
    const std::string text = in_text.GetAsAnsiString(Support::ENC_UTF8);
    if (metadata->IsBinaryType())
    {
        // The text of a binary literal is its bytes in hex digits.
        std::vector<char> bytes(text.size() / 2);
        DSI::DSITypeUtilities::HexStringToBinary(text.data(), text.size(), bytes.data());
        DSI::DSITypeUtilities::OutputVarBinaryData(bytes.data(), bytes.size(), value.Get(), 0, DSI::RETRIEVE_ALL_DATA);
        return Support::SharedPtr<ETValueExpr>(new ETLiteral(std::move(metadata), std::move(value)));
    }
    // Any other text is read as characters and converted once.
    Support::AutoPtr<Support::SqlTypeMetadata> textType =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
    textType->SetLength(text.size());
    ETValueConverter converter(*textType, &in_listener, &in_connection);
    Support::DataRequest& source = converter.PrepareRead(0, DSI::RETRIEVE_ALL_DATA);
    DSI::DSITypeUtilities::OutputVarCharStringData(text, source.GetSqlData(), 0, DSI::RETRIEVE_ALL_DATA);
    converter.Convert(*value);
    return Support::SharedPtr<ETValueExpr>(new ETLiteral(std::move(metadata), std::move(value)));
}
}
}
