#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace cocos2d {

// The one way into and out of JSON for text that comes from outside the program: files in
// the player's folder or a side-loaded archive, and every network reply. Such text can be
// hostile; code that walks a document recursively (and rapidjson's own recursive parser and
// writer) would otherwise run out of stack on a few kilobytes of brackets, and a huge text
// would take the memory with it.
//
// Reading limits both how deeply arrays and objects nest and how long the text is; past
// either it is a parse error like any other. A leading UTF-8 byte-order mark is skipped.
// Writing refuses a value nested deeper than the readers accept, so nothing is written that
// cannot be read back.
class JsonText {
public:
    // Deeper than any file or reply the game reads, far below what the stack can take.
    static constexpr int kMaxDepth = 64;
    // Larger than any file or reply the game reads (the largest are cloud record replies).
    static constexpr size_t kMaxBytes = 8u * 1024u * 1024u;

    // True when text holds one JSON value of at most maxBytes, nested at most maxDepth
    // levels; otherwise false with error set (the document is then left null).
    template <unsigned Flags = rapidjson::kParseDefaultFlags>
    static bool parse(rapidjson::Document& doc, const char* text, size_t length, std::string& error,
                      int maxDepth = kMaxDepth, size_t maxBytes = kMaxBytes)
    {
        doc.SetNull();
        if (length > maxBytes) {
            error = "longer than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        if (!text) text = "";
        rapidjson::ParseResult result;
        bool tooDeep = false;
        auto generator = [&](rapidjson::Document& target) {
            DepthLimit handler {target, maxDepth, 0, tooDeep};
            rapidjson::MemoryStream bytes(text, length);
            rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
            rapidjson::Reader reader;
            // Iterative: the parser's own stack is on the heap whatever the limit.
            result = reader.Parse<Flags | rapidjson::kParseIterativeFlag>(in, handler);
            return !result.IsError();
        };
        doc.Populate(generator);
        if (!result.IsError()) return true;
        doc.SetNull();
        error = tooDeep
            ? "nested deeper than " + std::to_string(maxDepth) + " levels"
            : std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " + std::to_string(result.Offset());
        return false;
    }

    template <unsigned Flags = rapidjson::kParseDefaultFlags>
    static bool parse(rapidjson::Document& doc, const std::string& text, std::string& error, int maxDepth = kMaxDepth,
                      size_t maxBytes = kMaxBytes)
    {
        return parse<Flags>(doc, text.data(), text.size(), error, maxDepth, maxBytes);
    }

    // Whether a parse error says the text went past a limit (rather than being no JSON).
    static bool isOverLimit(const std::string& error)
    {
        return error.rfind("nested deeper than ", 0) == 0 || error.rfind("longer than ", 0) == 0;
    }

    // Reads a whole file of at most maxBytes (checked before anything is read). False with
    // error set when it is missing, unreadable or longer.
    static bool readFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes = kMaxBytes);

    // Reads and parses a file: readFile, then parse.
    static bool parseFile(rapidjson::Document& doc, const std::string& path, std::string& error,
                          int maxDepth = kMaxDepth, size_t maxBytes = kMaxBytes);

    // How many levels of arrays and objects the value nests (0 for a scalar). Walks without
    // recursion, so any value can be measured.
    static int depthOf(const rapidjson::Value& value);

    // The value as compact JSON text; false (out left empty) when it nests deeper than
    // maxDepth, which the readers would refuse.
    static bool write(const rapidjson::Value& value, std::string& out, int maxDepth = kMaxDepth);

private:
    // Passes every event on to the document, refusing to open a level past the limit.
    struct DepthLimit {
        rapidjson::Document& doc;
        int maxDepth;
        int depth;
        bool& tooDeep;

        bool Null() { return doc.Null(); }
        bool Bool(bool b) { return doc.Bool(b); }
        bool Int(int i) { return doc.Int(i); }
        bool Uint(unsigned i) { return doc.Uint(i); }
        bool Int64(int64_t i) { return doc.Int64(i); }
        bool Uint64(uint64_t i) { return doc.Uint64(i); }
        bool Double(double d) { return doc.Double(d); }
        bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
        bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
        bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
        bool StartObject() { return open() && doc.StartObject(); }
        bool EndObject(rapidjson::SizeType n)
        {
            --depth;
            return doc.EndObject(n);
        }
        bool StartArray() { return open() && doc.StartArray(); }
        bool EndArray(rapidjson::SizeType n)
        {
            --depth;
            return doc.EndArray(n);
        }
        bool open()
        {
            if (++depth <= maxDepth) return true;
            tooDeep = true;
            return false;
        }
    };
};

} // namespace cocos2d
