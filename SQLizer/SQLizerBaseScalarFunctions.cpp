// Scalar functions: the generic call form and the fixed forms of ATAN2, LEFT, RIGHT, CHAR and
// EXTRACT.

#include "SQLizer/SQLizerBase.h"

#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerConstants.h"

#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

namespace Talvo
{
namespace SQLizer
{
using namespace SQLEngine;

namespace
{
    /// The argument at in_index of a fixed form; a shorter list is refused as a tree the form
    /// cannot write, before anything is read past its end.
    AENode* FixedFormArgument(AEScalarFn* in_node, size_t in_index, const char* in_operation)
    {
        AEValueList* arguments = in_node->GetArguments();
        // A missing list and a short one end the same way. With two arguments, in_index 1 passes
        // and in_index 2 is refused, because the count must be greater than the index.
        if ((nullptr == arguments) || (arguments->GetChildCount() <= in_index))
        {
            SE_THROW_INVALID_OPR(in_operation);
        }
        return arguments->GetChild(in_index);
    }

    /// Appends one blank, the name, "(", the arguments' texts separated by "," alone, ")" and a
    /// blank. Every argument is checked before any is visited, so a short list writes nothing.
    void AppendFixedForm(SQLizerBase& in_generator, AEScalarFn* in_node, const char* in_name, size_t in_argumentCount,
                         const char* in_operation, std::string& out_text)
    {
        for (size_t i = 0; i < in_argumentCount; ++i)
        {
            // The returned node is dropped here: the call is made only for the exception it raises
            // on a short list.
            FixedFormArgument(in_node, i, in_operation);
        }
        SQLizerAETreeVisitor& visitor = *in_generator.GetVisitor();
        // The text grows in a local string and reaches out_text in one step at the end, so an
        // exception during a visit leaves out_text as it was.
        std::string text = SQLizerSyntax<PS_SPACE_STR>() + in_name + SQLizerSyntax<PS_LPAREN_STR>();
        for (size_t i = 0; i < in_argumentCount; ++i)
        {
            // The comma goes before every argument but the first, so arguments a and b under the
            // name LEFT give " LEFT(a,b) ", and a single argument gets no comma.
            if (0 < i)
            {
                text += SQLizerSyntax<PS_COMMA_STR>();
            }
            // The visit leaves its result in the visitor, so it has to be copied into text before
            // the next argument is visited.
            FixedFormArgument(in_node, i, in_operation)->AcceptVisitor(visitor);
            SQLizerAppendText(text, visitor.GetQueryString());
        }
        text += SQLizerSyntax<PS_RPAREN_STR>() + SQLizerSyntax<PS_SPACE_STR>();
        // Appends, where HandleExtract and HandleCustomScalarFn replace: whatever the caller
        // already had in out_text stays in front of the call.
        SQLizerAppendText(out_text, text);
    }
}

// Assigns the node's own function name, unquoted, and so discards anything out_text held before.
void SQLizerBase::GenerateScalarFnName(AEScalarFn* in_node, std::string& out_text)
{
    out_text = SQLizerText(in_node->GetScalarFnName());
}

// Writes name, "(", the argument list as one visited node, and ")". The name must come first
// because GenerateScalarFnName assigns out_text; called any later, it would wipe what had been
// written.
void SQLizerBase::HandleScalarFn(AEScalarFn* in_node, std::string& out_text)
{
    GenerateScalarFnName(in_node, out_text);
    out_text += SQLizerSyntax<PS_LPAREN_STR>();
    // Only the list depends on this test. The parentheses are written either way, so a function f
    // without arguments becomes "f()".
    if (in_node->HasArguments())
    {
        SQLizerAppendText(out_text, VisitNode(in_node->GetArguments()));
    }
    out_text += SQLizerSyntax<PS_RPAREN_STR>();
}

// Gives the same form as HandleScalarFn but builds it aside and swaps it in, so out_text keeps its
// old content if visiting the arguments raises an exception.
void SQLizerBase::HandleCustomScalarFn(AECustomScalarFn* in_node, std::string& out_text)
{
    std::string text = SQLizerText(in_node->GetScalarFnName()) + SQLizerSyntax<PS_LPAREN_STR>();
    // A null list is a call without arguments, written as the name and "()".
    if (nullptr != in_node->GetArguments())
    {
        SQLizerAppendText(text, VisitNode(in_node->GetArguments()));
    }
    text += SQLizerSyntax<PS_RPAREN_STR>();
    out_text.swap(text);
}

void SQLizerBase::HandleAtan2(AEScalarFn* in_node, std::string& out_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), "Talvo::Gravlin", "SQLizerBase", "HandleAtan2");
    // The name is a constant here and is not read from the node, so the output says ATAN2 whatever
    // name the node carries. The operation string is what the exception names when an argument is
    // lacking.
    AppendFixedForm(*this, in_node, "ATAN2", 2, "SQLizerBase::HandleAtan2", out_text);
}

void SQLizerBase::HandleLeft(AEScalarFn* in_node, std::string& out_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), "Talvo::Gravlin", "SQLizerBase", "HandleLeft");
    AppendFixedForm(*this, in_node, "LEFT", 2, "SQLizerBase::HandleLeft", out_text);
}

void SQLizerBase::HandleRight(AEScalarFn* in_node, std::string& out_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), "Talvo::Gravlin", "SQLizerBase", "HandleRight");
    AppendFixedForm(*this, in_node, "RIGHT", 2, "SQLizerBase::HandleRight", out_text);
}

void SQLizerBase::HandleChar(AEScalarFn* in_node, std::string& out_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), "Talvo::Gravlin", "SQLizerBase", "HandleChar");
    // CHAR needs just one argument: with 65 the result is " CHAR(65) ", blanks included.
    AppendFixedForm(*this, in_node, "CHAR", 1, "SQLizerBase::HandleChar", out_text);
}

// Writes the field and the source around FROM instead of as a comma list, which is why the two
// arguments are visited one by one. With the name EXTRACT, the arguments 'year' and d become
// "EXTRACT(YEAR FROM d)".
void SQLizerBase::HandleExtract(AEScalarFn* in_node, std::string& out_text)
{
    // Both arguments are fetched before either is visited, so a list with only the field is
    // refused before any text is generated.
    AENode* fieldArgument = FixedFormArgument(in_node, 0, "SQLizerBase::HandleExtract");
    AENode* source = FixedFormArgument(in_node, 1, "SQLizerBase::HandleExtract");
    // The field comes as a string literal ('year'): its quotes go, its letters are upper-cased.
    std::string field = VisitNode(fieldArgument);
    Support::ReplaceAll(field, SQLizerSyntax<PS_SINGLEQUOTE_STR>(), std::string());
    Support::StrToUpper(field);
    // Unlike the fixed forms above, the name is taken from the node, and no blanks are put around
    // the call.
    std::string text = SQLizerText(in_node->GetScalarFnName()) + SQLizerSyntax<PS_LPAREN_STR>();
    SQLizerAppendText(text, field);
    text += " FROM ";
    SQLizerAppendText(text, VisitNode(source));
    text += SQLizerSyntax<PS_RPAREN_STR>();
    out_text.swap(text);
}

}
}
