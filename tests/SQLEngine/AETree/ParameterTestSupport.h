/*
 * Creates a parameter while a temporary statement, engine and context exist, then drops all three
 * and returns the parameter alone. The settings go into the connection and the engine before the
 * context is requested for the constructor. The caller owns the returned raw pointer.
 */
#pragma once
// Dynamic parameters for tests, each made under a context of its own that it does not keep: the
// connection's literal length maxima and the engine's widening flag are the given ones.

#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"

namespace TalvoTest
{
    struct ParameterSettings
    {
        talvo_uint32 maxCharLiteralLength = 4000;
        talvo_uint32 maxBinaryLiteralLength = 8000;
        const wchar_t* expandParamSizes = L"Y";
    };

    inline Talvo::SQLEngine::AEParameter* NewParameter(talvo_uint16 in_index = 1, bool in_useDefaultValue = false,
                                                       const ParameterSettings& in_settings = ParameterSettings())
    {
        using Talvo::Support::AttributeData;
        // Matched by one UninitializePlatform on either way out, so the call leaves the platform
        // as it found it even when the constructor throws.
        Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        Talvo::SQLEngine::AEParameter* parameter = nullptr;
        try
        {
            // Declared inside the try block so that the statement and engine are destroyed before
            // the platform is uninitialized, on success and on an exception alike.
            EngineTestStatement statement;
            statement.m_engineConnection.Set(Talvo::DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN,
                                             AttributeData::MakeNewUInt32AttributeData(in_settings.maxCharLiteralLength));
            statement.m_engineConnection.Set(Talvo::DSI::DSI_CONN_MAX_BINARY_LITERAL_LEN,
                                             AttributeData::MakeNewUInt32AttributeData(in_settings.maxBinaryLiteralLength));
            MemoryEngine engine(&statement);
            // Detach passes the attribute on as a raw pointer, so the local owner no longer frees
            // it.
            engine.SetProperty(Talvo::SQLEngine::DSIEXT_DATAENGINE_EXPAND_PARAM_SIZES,
                               AttributeData::MakeNewWStringAttributeData(
                                   Talvo::Support::talvo_wstring(in_settings.expandParamSizes))
                                   .Detach());
            parameter = new Talvo::SQLEngine::AEParameter(in_index, in_useDefaultValue, engine.GetContext().Get());
        }
        catch (...)
        {
            Talvo::Support::Platform::UninitializePlatform();
            throw;
        }
        Talvo::Support::Platform::UninitializePlatform();
        return parameter;
    }
}
