#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace cocos2d {

// Parses JSON text into a document with a limit on how deeply arrays and objects nest.
// Files from the player's folder or a side-loaded archive can be hostile; code that walks
// a document recursively (and rapidjson's own recursive parser) would otherwise run out of
// stack on a few kilobytes of brackets. A document nested deeper than the limit is a parse
// error like any other. A leading UTF-8 byte-order mark is skipped.
class JsonText {
public:
    // Deeper than any file the game reads, far below what the stack can take.
    static constexpr int kMaxDepth = 64;

    // True when text holds one JSON value nested at most maxDepth levels; otherwise false
    // with error set (the document is then left null).
    template <unsigned Flags = rapidjson::kParseDefaultFlags>
    static bool parse(rapidjson::Document& doc, const char* text, size_t length, std::string& error,
                      int maxDepth = kMaxDepth)
    {
        doc.SetNull();
        rapidjson::ParseResult result;
        bool tooDeep = false;
        auto generator = [&](rapidjson::Document& target) {
            DepthLimit handler {target, maxDepth, 0, tooDeep};
            rapidjson::MemoryStream bytes(text, length);
            rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
            rapidjson::Reader reader;
            result = reader.Parse<Flags>(in, handler);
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
