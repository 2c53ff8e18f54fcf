/*
 * Both parseJson overloads feed one template, which runs nlohmann's SAX parser into a builder that
 * forwards each event to the library's DOM builder. A callback that returns false stops the parse,
 * so the depth limit takes effect at the bracket that crosses it. The first recorded fault becomes
 * the text of the JsonParseError, thrown once the parser has returned.
 */
#include "platform/core/JsonParse.h"

#include <string>

namespace kestravel {

namespace {

using Json = nlohmann::json;

// Builds the document as nlohmann's own DOM parser does, counting open arrays and objects, and
// keeps the first fault with its place instead of throwing from inside the parser.
class BoundedBuilder {
public:
    // The DOM builder keeps a reference to result and fills it in place, so result must outlive
    // this object.
    BoundedBuilder(Json& result, int maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return open() && dom_.start_object(n); }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return open() && dom_.start_array(n); }
    bool end_array() { return close() && dom_.end_array(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (fault_.empty()) {
            // Syntax errors already name their line and column; range errors say nothing of where.
            const bool placed = ex.id >= 100 && ex.id < 200;
            // A syntax error has id 101 and keeps its own text; a number too large for a double
            // comes as out_of_range 406 and gets the byte position added.
            fault_ = placed ? ex.what() : std::string(ex.what()) + " at byte " + std::to_string(position);
        }
        return false;
    }

    const std::string& fault() const { return fault_; }

private:
    bool open() {
        // Counting comes before the DOM builder sees the bracket: with maxDepth 2, "[[1]]" passes,
        // while the third bracket of "[[[" makes depth_ 3 and is refused.
        if (++depth_ <= maxDepth_) return true;
        if (fault_.empty()) fault_ = "JSON nested deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }
    bool close() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    int depth_ = 0;
    std::string fault_;
};

template <class Input>
Json parseBounded(Input&& input, int maxDepth) {
    Json result;
    BoundedBuilder builder(result, maxDepth);
    const bool ok = Json::sax_parse(std::forward<Input>(input), &builder);
    // A parse that failed without recording a fault still throws, with the general text.
    if (!ok || !builder.fault().empty())
        throw JsonParseError(builder.fault().empty() ? std::string("not valid JSON") : builder.fault());
    return result;
}

}  // namespace

Json parseJson(std::string_view text, int maxDepth) { return parseBounded(text, maxDepth); }
Json parseJson(std::istream& in, int maxDepth) { return parseBounded(in, maxDepth); }

}  // namespace kestravel
