/*
 * Builds a JSON tree from parser events while taking each finished element of the top-level
 * "computers" array out again. StreamingBuilder keeps a stack of open containers; Slot finds the
 * place of a new value in the innermost one, and Completed hands a streamed element to the
 * callback and erases it. The two entry points differ in where the bytes come from and in how an
 * error offset becomes a line and column. A handler that returns false ends the parse, and the
 * text it left in m_error becomes the LoadError.
 */
#include "json_stream.h"

#include <fstream>
#include <vector>

#include "platform/sim/network.h"

namespace sim::loader {

namespace {

// Line and column (from 1) of a byte offset.
using Locate = std::function<std::pair<size_t, size_t>(size_t)>;

template <typename Chars>
std::pair<size_t, size_t> LineAndColumn(Chars& chars, size_t offset)
{
    size_t line = 1, column = 1;
    char c;
    for (size_t i = 0; i < offset && chars.Next(c); ++i) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// "/a/b" with '~' and '/' escaped as JSON pointers escape them.
std::string PathSegment(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

class StreamingBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Only references are kept, so the locator, the source name and the callback must live until
    // the parse is over.
    StreamingBuilder(const Locate& locate, const std::string& source,
                     const std::function<void(size_t, Json&)>& computer)
        : m_locate(locate), m_source(source), m_computer(computer)
    {
    }

    Json& Root() { return m_root; }
    const std::string& Error() const { return m_error; }

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool v) { return Value(Json(v)); }
    bool number_integer(number_integer_t v) { return Value(Json(v)); }
    // Keeping the unsigned kind matters to Node::Number, which tells non-negative numbers from
    // negative ones by it.
    bool number_unsigned(number_unsigned_t v) { return Value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Value(Json(v)); }
    bool string(string_t& v) { return Value(Json(std::move(v))); }
    bool binary(binary_t& v) { return Value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool key(string_t& name)
    {
        Frame& frame = m_stack.back();
        // Must be tested before the value arrives, because Slot uses operator[] and would quietly
        // overwrite the earlier member. A repeated "computers" is caught too, since its emptied
        // array stays in the object.
        if (frame.node->contains(name)) {
            m_error = m_source + ": " + PathOf(frame) + "/" + PathSegment(name) + ": duplicate field \"" + name + "\"";
            return false;
        }
        frame.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex)
    {
        // The position is one past the offending character.
        auto [line, column] = m_locate(position > 0 ? position - 1 : 0);
        std::string what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ..."
        size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        m_error = m_source + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }

private:
    static constexpr size_t kMaxDepth = 512;

    // An open container. The node pointer stays valid although the tree keeps its children in
    // vectors: while a container is open, nothing is added to its ancestors, so none of them can
    // move it.
    struct Frame {
        Json* node;
        std::string key;        // the member being read (objects)
        std::string path;       // JSON pointer of node
        bool streamed = false;  // the top-level "computers" array
        // Number of elements already handed out, and so the index of the next one.
        size_t streamedIndex = 0;
    };

    std::string PathOf(const Frame& frame) const { return frame.path; }

    // Where the next value goes, and its path.
    Json* Slot(std::string& path)
    {
        if (m_stack.empty()) {
            path.clear();
            return &m_root;
        }
        Frame& frame = m_stack.back();
        if (frame.node->is_object()) {
            path = frame.path + "/" + PathSegment(frame.key);
            // Creates the member as null at the end of the object; the caller then assigns the
            // real value through the pointer.
            return &(*frame.node)[frame.key];
        }
        // A streamed array is emptied after each element, so its size would give index 0 every
        // time; the counter keeps paths such as "/computers/7" right.
        size_t index = frame.streamed ? frame.streamedIndex : frame.node->size();
        path = frame.path + "/" + std::to_string(index);
        frame.node->push_back(Json());
        return &frame.node->back();
    }

    bool Value(Json value)
    {
        std::string path;
        Json* slot = Slot(path);
        *slot = std::move(value);
        Completed();
        return true;
    }

    bool Open(Json container)
    {
        // Each level keeps its path, so a file of nothing but brackets would
        // cost memory by the square of its length; no description needs
        // more than a few dozen levels.
        if (m_stack.size() >= kMaxDepth) {
            // At this depth the path has hundreds of segments, so the message shows only its
            // beginning.
            std::string path = m_stack.back().path;
            if (path.size() > 60) path = path.substr(0, 60) + "...";
            m_error = m_source + ": " + path + ": nested more than " + std::to_string(kMaxDepth) + " levels deep";
            return false;
        }
        // A stack of one means the parent is the root, so a "computers" list deeper in the tree is
        // built normally. This has to be worked out before the push below, while back() is still
        // the parent.
        bool streamed = m_stack.size() == 1 && m_stack.back().node->is_object() && m_stack.back().key == "computers" &&
                        container.is_array();
        std::string path;
        Json* slot = Slot(path);
        *slot = std::move(container);
        m_stack.push_back(Frame{slot, {}, path, streamed, 0});
        return true;
    }

    bool Close()
    {
        // Popped first, so that Completed sees the container that holds the closed one and can
        // tell whether a whole streamed element has just ended.
        m_stack.pop_back();
        Completed();
        return true;
    }

    // A value has been completed in the innermost open container: elements
    // of the streamed array go to the callback and leave the tree.
    void Completed()
    {
        if (m_stack.empty()) return;
        Frame& frame = m_stack.back();
        if (!frame.streamed) return;
        // The callback's reference is good only during the call, as the element is erased right
        // after it. An exception from the callback leaves through the parser and ends the load.
        m_computer(frame.streamedIndex, frame.node->back());
        frame.node->erase(frame.node->size() - 1);
        ++frame.streamedIndex;
    }

    const Locate& m_locate;
    const std::string& m_source;
    const std::function<void(size_t, Json&)>& m_computer;
    Json m_root;
    std::vector<Frame> m_stack;
    std::string m_error;
};

}  // namespace

// Returns the document with "computers" still present as an empty array if it was a list; a value
// of another type stays in place for the caller to refuse.
Json ParseStreaming(std::string_view text, const std::string& source,
                    const std::function<void(size_t index, Json& element)>& computer)
{
    Locate locate = [text](size_t offset) {
        struct Chars {
            std::string_view text;
            size_t at = 0;
            bool Next(char& c) { return at < text.size() ? (c = text[at++], true) : false; }
        } chars{text};
        return LineAndColumn(chars, offset);
    };
    StreamingBuilder builder(locate, source, computer);
    // The last two flags refuse anything but whitespace and comments after the document, and let
    // comments be skipped.
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
    if (!ok) throw LoadError(builder.Error().empty() ? source + ": malformed JSON" : builder.Error());
    return std::move(builder.Root());
}

Json ParseStreamingFile(const std::string& path, const std::function<void(size_t index, Json& element)>& computer)
{
    // Binary mode keeps the parser's offsets equal to byte positions in the file; the second
    // reading for a message uses the same mode so that both agree.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw LoadError(path + ": cannot be read");
    // Lines are counted only for a message, by reading the file again.
    Locate locate = [&path](size_t offset) {
        struct Chars {
            std::ifstream in;
            bool Next(char& c) { return static_cast<bool>(in.get(c)); }
        } chars{std::ifstream(path, std::ios::binary)};
        return LineAndColumn(chars, offset);
    };
    StreamingBuilder builder(locate, path, computer);
    bool ok = Json::sax_parse(file, &builder, Json::input_format_t::json, true, true);
    if (file.bad()) throw LoadError(path + ": cannot be read");
    if (!ok) throw LoadError(builder.Error().empty() ? path + ": malformed JSON" : builder.Error());
    return std::move(builder.Root());
}

}  // namespace sim::loader
