#pragma once
// The algebra tree as one line of XML for the driver's log: an element per node, tagged by its
// kind, with its identity (the node's address) and the attributes that tell it apart, children
// inside in child order. Text is in the application's character encoding. Nothing reads it back.

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Parser/PSTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class talvo_wstring;
}

namespace Fenro
{
    class FenroAETreeXmlGenerator : public SQLEngine::AENodeVisitor
    {
    public:
        FenroAETreeXmlGenerator();

        /// Replaces *out_xml with the tree under in_root. The tree is walked from a work list, so
        /// any depth fits the stack. An exception of a node's accessor propagates and leaves the
        /// text written so far.
        void Generate(SQLEngine::AENode* in_root, std::string* out_xml);

        /// When in_logger is at TRACE level, logs in_root's dump as "AE Tree dump: %s"; a dump
        /// that fails is logged with its error and the caller goes on. Below TRACE nothing is
        /// written, not even the text.
        void LogTree(Support::ILogger* in_logger, SQLEngine::AENode* in_root);

        // Each writes the start of its node's element: the tag, the id and its own attributes.
        void VisitComparison(SQLEngine::AEComparison* in_node) override;
        void VisitQuantifiedComparison(SQLEngine::AEQuantifiedComparison* in_node) override;
        void VisitExcept(SQLEngine::AEExcept* in_node) override;
        void VisitIntersect(SQLEngine::AEIntersect* in_node) override;
        void VisitUnion(SQLEngine::AEUnion* in_node) override;
        void VisitJoin(SQLEngine::AEJoin* in_node) override;
        void VisitSubQuery(SQLEngine::AESubQuery* in_node) override;
        void VisitTable(SQLEngine::AETable* in_node) override;
        void VisitTop(SQLEngine::AETop* in_node) override;
        void VisitTopNSort(SQLEngine::AETopNSort* in_node) override;
        void VisitSort(SQLEngine::AESort* in_node) override;
        void VisitAggrFunction(SQLEngine::AEAggrFunction* in_node) override;
        void VisitColumn(SQLEngine::AEColumn* in_node) override;
        void VisitLiteral(SQLEngine::AELiteral* in_node) override;
        void VisitLiteralList(SQLEngine::AELiteralList* in_node) override;
        void VisitIntervalLiteral(SQLEngine::AEIntervalLiteral* in_node) override;
        void VisitParameter(SQLEngine::AEParameter* in_node) override;
        void VisitProxyColumn(SQLEngine::AEProxyColumn* in_node) override;
        void VisitRename(SQLEngine::AERename* in_node) override;
        void VisitScalarFn(SQLEngine::AEScalarFn* in_node) override;
        void VisitValueSubQuery(SQLEngine::AEValueSubQuery* in_node) override;

        /// Every other kind: the tag and the id alone.
        void DefaultVisit(SQLEngine::AENode* in_node) override;

        /// The element name of a node kind; "UNKNOWN" for the kinds without one.
        static const char* GenerateTagName(SQLEngine::AENodeType in_type);

        /// The id in double quotes: the decimal value of the address.
        static std::string GenerateIDAttributeValue(const void* in_identity);

        /// "EQ" .. "LE", else "UNKNOWN".
        static const char* GenerateComparisonOperator(SQLEngine::SEComparisonType in_type);

        /// "APPROXNUM" .. "INTERVAL SECOND", else "UNKNOWN".
        static const char* GenerateLiteralType(SQLEngine::PSLiteralType in_type);

        /// The text up to its first NUL, with " & ' < > as XML entities.
        static std::string GenerateEscapedString(const std::string& in_text);

    private:
        /// A node still to be written, or the end tag of one whose children are written.
        struct Work
        {
            SQLEngine::AENode* m_node;
            bool m_isEndTag;
        };

        /// "<", the tag and the id.
        void StartElement(SQLEngine::AENode* in_node);

        /// One blank, the name, "=" and the value, escaped, in double quotes; a text of the tree
        /// in the application's encoding.
        void AddAttribute(const char* in_name, const std::string& in_value);
        void AddTextAttribute(const char* in_name, const Support::talvo_wstring& in_value);
        void AddBooleanAttribute(const char* in_name, bool in_value);

        /// Closes the start tag: "/>" for a node without children; else ">", what the visit put
        /// before the children, and the children and the end tag queued on io_work.
        void GenerateAfterAttributes(SQLEngine::AENode* in_node, std::vector<Work>& io_work);

        std::string* m_out;

        // Set by a visit for the element being written: an element before the children (TOP's
        // row count) and text before them (SORT's sort specifications).
        SQLEngine::AENode* m_leadingElement;
        std::string m_leadingText;
    };
}
}
