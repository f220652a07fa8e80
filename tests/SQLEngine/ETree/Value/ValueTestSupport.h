#pragma once
// What the value-node tests share: the type singletons, typed requests, and the name of what a
// call raised.

#include "../ETreeTestNodes.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace ValueTest
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;
    using Support::AutoPtr;
    using Support::SharedPtr;

    inline AutoPtr<Support::SqlTypeMetadata> MakeType(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        ETreeTest::InstallValueTypes();
        AutoPtr<Support::SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
        return type;
    }

    /// A request for a whole value of in_type, with its own buffer.
    inline Support::DataRequest MakeRequest(const Support::SqlTypeMetadata& in_type)
    {
        Support::DataRequest request(in_type, true);
        request.SetMaxSize(-1);
        return request;
    }

    /// The bytes a request holds.
    inline std::string Held(Support::DataRequest& in_request)
    {
        Support::SqlData* data = in_request.GetSqlData();
        return std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
    }

    /// The message key of the error in_call raised, "InvalidArgument" or "InvalidOperation" for
    /// those programming errors, "Assertion" for a failed assertion; "" when it passed.
    inline std::string Raised(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidArgumentException&)
        {
            return "InvalidArgument";
        }
        catch (const SEInvalidOperationException&)
        {
            return "InvalidOperation";
        }
        catch (const Support::ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            return (0 == text.rfind("Assertion Failed", 0)) ? "Assertion" : text;
        }
        return "";
    }
}
