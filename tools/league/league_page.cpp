/*
 * Builds the league's page as one string from a finished report. html_page writes the table and
 * then appends four plots, each built by its own function from the small helpers that return
 * single SVG elements. Each plot first finds its scale over all pilots, then turns values into
 * pixels with local functions such as x_of. Rows, legends and colours follow r.order, which holds
 * pilot numbers by rank, while r.scores and l.pilots are indexed by pilot number; the two kinds of
 * index must not be mixed.
 */
#include "tools/league/league_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/autopilot.h"

namespace {

// Quotes are replaced too, so the result fits inside an attribute as well as between tags.
std::string escaped(const std::string &text)
{
    std::string out;
    // As plain char, the bytes of UTF-8 letters could be negative, pass the test for control
    // characters and turn into question marks.
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Names come here in their printable form, whole UTF-8; control
            // characters are not allowed in XML.
            if (c < 0x20 || c == 0x7f)
                out += "?";
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

std::string number(double v, int decimals = 1)
{
    // A value too long for the buffer is cut by snprintf, not written past its end.
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Picked by place in the ranking, not by pilot number, so a pilot has the same colour in the
// ratings plot and the harm plot.
const char *const pilot_colours[] = {"#d62728", "#1f77b4", "#2ca02c", "#ff7f0e",
                                     "#9467bd", "#8c564b", "#e377c2", "#17becf"};
// Indexed by death_cause, so the order here must follow that enum.
const char *const cause_colours[DEATH_CAUSES] = {"#d62728", "#1f77b4", "#ff7f0e", "#2ca02c"};

// Starts again after the last colour: with eight colours, places 0 and 8 are both the first.
const char *colour_of(std::size_t rank_position)
{
    return pilot_colours[rank_position % (sizeof pilot_colours / sizeof *pilot_colours)];
}

// Leaves the svg element open; each plot closes it at its end. The background comes first because
// later shapes are painted over earlier ones. The id goes in unescaped, so it has to be a plain
// word.
std::string svg_open(const char *id, int width, int height, const std::string &title)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"" + std::string(id) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>" + escaped(title) +
           "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

// Escapes the text itself, so callers pass it raw; escaping twice would show the entities. extra
// goes into the tag as it is and must begin with a space.
std::string text_at(double x, double y, const std::string &text, const char *anchor = "start",
                    const char *extra = "")
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + escaped(text) + "</text>\n";
}

std::string line_at(double x1, double y1, double x2, double y2, const char *colour, double width = 1)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" +
           number(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + number(width) + "\"/>\n";
}

std::string rect_at(double x, double y, double w, double h, const std::string &fill)
{
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" +
           number(h) + "\" fill=\"" + fill + "\"/>\n";
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into about
// `parts` parts.
double nice_step(double span, int parts)
{
    // The logarithm below needs a positive number; a span of nothing gets a step of 1.
    if (span <= 0)
        return 1;
    // For a span of 100 in 6 parts, raw is 16.7 and power 10, so 1 * 10 is too small and 2 * 10
    // gives a step of 20.
    double raw = span / parts;
    double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    // Reached when raw lies above five powers: 71.7 has power 10, passes 50 and gives 100.
    return 10 * power;
}

std::string ratings_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, right = 30, top = 30, row = 28;
    int n = static_cast<int>(r.order.size());
    int width = 640, height = top + n * row + 40;
    // Start the wrong way round, so that the first pilot replaces both.
    double lo = 1e300, hi = -1e300;
    for (const pilot_score &s : r.scores) {
        lo = std::min(lo, s.low);
        hi = std::max(hi, s.high);
    }
    // Rounds outwards to whole steps and adds one more on each side. Intervals from 880 to 1230
    // give a step of 100 and an axis from 700 to 1400. The added steps also keep hi above lo when
    // all the values are equal, and x_of divides by that difference.
    double step = nice_step(hi - lo, 6);
    lo = std::floor(lo / step) * step - step;
    hi = std::ceil(hi / step) * step + step;
    auto x_of = [&](double v) { return left + (v - lo) / (hi - lo) * (width - left - right); };
    std::string out = svg_open("ratings", width, height, "Ratings with their 95% intervals");
    out += text_at(left, 18, "Rating with its 95% interval", "start", " font-weight=\"bold\"");
    double axis_y = top + n * row + 5;
    out += line_at(left, axis_y, width - right, axis_y, "#000000");
    // v gathers rounding errors as it grows; the half step of slack keeps the last mark from being
    // lost.
    for (double v = lo; v <= hi + step / 2; v += step) {
        out += line_at(x_of(v), top - 5, x_of(v), axis_y, "#dddddd");
        out += text_at(x_of(v), axis_y + 16, number(v, 0), "middle");
    }
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        const pilot_score &s = r.scores[p];
        // The middle of the row: 44 for the first, 72 for the second.
        double y = top + i * row + row / 2.0;
        const char *colour = colour_of(static_cast<std::size_t>(i));
        out += text_at(left - 8, y + 4, shown_name(l.pilots[p]), "end");
        out += line_at(x_of(s.low), y, x_of(s.high), y, colour, 3);
        // This line and the next draw the short end bars of the interval.
        out += line_at(x_of(s.low), y - 6, x_of(s.low), y + 6, colour, 2);
        out += line_at(x_of(s.high), y - 6, x_of(s.high), y + 6, colour, 2);
        out += "<circle cx=\"" + number(x_of(s.rating)) + "\" cy=\"" + number(y) +
               "\" r=\"5\" fill=\"" + colour + "\"/>\n";
    }
    return out + "</svg>\n";
}

// White at a half, deepening to red for 1 and blue for 0.
std::string heat_colour(double v)
{
    // Keeps each channel between 55 and 255, which the two-digit hex format below relies on.
    v = std::max(0.0, std::min(1.0, v));
    int r, g, b;
    if (v >= 0.5) {
        double t = (v - 0.5) * 2;
        r = 255;
        // For v = 0.75, t is 0.5 and green and blue are 155, giving #ff9b9b; for v = 1 they are
        // 55, giving #ff3737.
        g = b = static_cast<int>(std::lround(255 - t * 200));
    } else {
        double t = (0.5 - v) * 2;
        b = 255;
        r = g = static_cast<int>(std::lround(255 - t * 200));
    }
    // Exactly the '#', six digits and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// Rows and columns both run in ranking order. Each game shares one point between its two pilots,
// so for a pair that has met, the cells on either side of the diagonal add up to 1.
std::string pairwise_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, top = 60, cell = 56;
    int n = static_cast<int>(r.order.size());
    // Two pilots need only 130 + 112 + 20 = 262, so small leagues get the least width of 420.
    int width = std::max(420, left + n * cell + 20), height = top + n * cell + 20;
    std::string out = svg_open("pairwise", width, height,
                               "How often the row's pilot out-harmed the column's");
    out += text_at(10, 18, "How often the row's pilot out-harmed the column's", "start",
                   " font-weight=\"bold\"");
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        out += text_at(left - 8, top + i * cell + cell / 2.0 + 4, plain_name(l.pilots[p], 16), "end");
        // Column names are cut shorter than row names, as each has only one cell's width to stand
        // in.
        out += text_at(left + i * cell + cell / 2.0, top - 8, plain_name(l.pilots[p], 8), "middle");
        for (int j = 0; j < n; j++) {
            std::size_t q = static_cast<std::size_t>(r.order[static_cast<std::size_t>(j)]);
            double x = left + j * cell, y = top + i * cell;
            // No pilot meets itself, so the diagonal is grey and has no number.
            if (p == q) {
                out += rect_at(x + 1, y + 1, cell - 2, cell - 2, "#eeeeee");
                continue;
            }
            double v = out_harmed(r, p, q);
            // One pixel is left free on each side, which shows as a thin white grid between the
            // cells.
            out += rect_at(x + 1, y + 1, cell - 2, cell - 2, heat_colour(v));
            out += text_at(x + cell / 2.0, y + cell / 2.0 + 4, number(v, 2), "middle");
        }
    }
    return out + "</svg>\n";
}

std::string harm_svg(const league_setup &l, const league_report &r)
{
    const int left = 60, right = 150, top = 30, bottom = 40;
    int width = 640, height = 320;
    double top_value = 0;
    // One scale for all pilots, so that their lines can be compared.
    for (const pilot_score &s : r.scores)
        for (int part = 0; part < TIME_PARTS; part++)
            top_value = std::max(top_value, harm_in_part(l, s, part));
    // If no pilot did harm, the step is worked out from 1 instead, and the max below keeps
    // top_value above zero, since y_of divides by it. A highest value of 37 gives a step of 10 and
    // a top of 40.
    double step = nice_step(top_value > 0 ? top_value : 1, 5);
    top_value = std::max(step, std::ceil(top_value / step) * step);
    double minutes = double(l.ticks) / TICKS_PER_MINUTE;
    auto x_of = [&](double m) { return left + m / minutes * (width - left - right); };
    // SVG counts y downwards, so values are taken off the bottom edge: 0 lies at 280 and top_value
    // at 30.
    auto y_of = [&](double v) { return height - bottom - v / top_value * (height - top - bottom); };
    std::string out = svg_open("harm-over-time", width, height, "Harm to the player per minute over game time");
    out += text_at(left, 18, "Harm to the player per minute, over game time", "start",
                   " font-weight=\"bold\"");
    for (double v = 0; v <= top_value + step / 2; v += step) {
        out += line_at(left, y_of(v), width - right, y_of(v), "#dddddd");
        out += text_at(left - 6, y_of(v) + 4, number(v, v < 10 ? 1 : 0), "end");
    }
    // The default 20000 ticks are 6.67 minutes, which gives a step of 2 and marks at 0, 2, 4 and
    // 6.
    double minute_step = nice_step(minutes, 6);
    // The tiny slack keeps the mark at the very end when the length is a whole number of steps.
    for (double m = 0; m <= minutes + 1e-9; m += minute_step)
        out += text_at(x_of(m), height - bottom + 16, number(m, minute_step < 1 ? 1 : 0), "middle");
    out += text_at(left + (width - left - right) / 2.0, height - 6, "minutes of game time", "middle");
    out += line_at(left, height - bottom, width - right, height - bottom, "#000000");
    out += line_at(left, top, left, height - bottom, "#000000");
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        std::string points;
        for (int part = 0; part < TIME_PARTS; part++) {
            // A part's harm is an average over that part, so its point stands in the middle. In a
            // game of 10 minutes the first of the 20 points is at 0.25.
            double middle = (part + 0.5) * minutes / TIME_PARTS;
            points += (part ? " " : "") + number(x_of(middle)) + "," + number(y_of(harm_in_part(l, s, part)));
        }
        out += "<polyline fill=\"none\" stroke=\"" + std::string(colour_of(i)) +
               "\" stroke-width=\"2.5\" points=\"" + points + "\"/>\n";
        // The legend stands in the right margin, one line per pilot in ranking order, so it is
        // drawn in the same loop as the lines.
        double y = top + 10 + i * 18.0;
        out += line_at(width - right + 12, y - 4, width - right + 32, y - 4, colour_of(i), 2.5);
        out += text_at(width - right + 38, y, shown_name(l.pilots[p]));
    }
    return out + "</svg>\n";
}

std::string deaths_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, right = 30, top = 50, row = 28;
    int n = static_cast<int>(r.order.size());
    int width = 640, height = top + n * row + 40;
    double most = 0;
    // The scale comes from all ships lost, while the bars are stacked from the separate causes;
    // they stay inside the plot as long as the causes add up to no more than that total.
    for (const pilot_score &s : r.scores)
        most = std::max(most, per_minute(l, s, s.sum.tally.lost));
    double step = nice_step(most > 0 ? most : 1, 5);
    most = std::max(step, std::ceil(most / step) * step);
    auto x_of = [&](double v) { return left + v / most * (width - left - right); };
    std::string out = svg_open("deaths", width, height, "What each pilot's ships died of");
    out += text_at(left, 18, "Ships lost per minute, by what destroyed them", "start",
                   " font-weight=\"bold\"");
    double legend_x = left;
    for (int c = 0; c < DEATH_CAUSES; c++) {
        out += rect_at(legend_x, 28, 10, 10, cause_colours[c]);
        out += text_at(legend_x + 14, 37, death_cause_names[c]);
        legend_x += 90;
    }
    double axis_y = top + n * row + 5;
    out += line_at(left, axis_y, width - right, axis_y, "#000000");
    for (double v = 0; v <= most + step / 2; v += step)
        out += text_at(x_of(v), axis_y + 16, number(v, step < 1 ? 2 : 0), "middle");
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        const pilot_score &s = r.scores[p];
        double y = top + i * row;
        out += text_at(left - 8, y + row / 2.0 + 4, shown_name(l.pilots[p]), "end");
        // Where the next piece of the bar begins. Rates of 0.4 and 0.1 give pieces from 0 to 0.4
        // and from 0.4 to 0.5.
        double at = 0;
        for (int c = 0; c < DEATH_CAUSES; c++) {
            double v = per_minute(l, s, s.sum.died_of[c]);
            // Causes that took no ships get no rectangle of zero width.
            if (v > 0)
                out += rect_at(x_of(at), y + 4, x_of(at + v) - x_of(at), row - 8, cause_colours[c]);
            at += v;
        }
    }
    return out + "</svg>\n";
}

}  // namespace

// Needs a report made from the same setup, since r's indices are used directly on l.pilots.
std::string html_page(const league_setup &l, const league_report &r)
{
    std::string out =
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\"/>\n<title>voidrake league</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "td, th { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: right; }\n"
        "td:nth-child(2), th:nth-child(2) { text-align: left; }\n"
        "svg { display: block; margin: 1.5em 0; }\n"
        "</style>\n</head>\n<body>\n<h1>voidrake league</h1>\n";
    // Only numbers and fixed words go through this buffer; the list of behaviours, whose length
    // depends on the setup, is appended as a string.
    char about[256];
    std::snprintf(about, sizeof about, "%zu pilots, %ld games of %ld ticks, seeds %llu..%llu, player ",
                  l.pilots.size(), game_count(l), l.ticks, static_cast<unsigned long long>(l.seed),
                  static_cast<unsigned long long>(l.seed + static_cast<std::uint64_t>(l.seeds) - 1));
    out += "<p>" + escaped(about + behaviour_list(l)) + ", both ways round.</p>\n";
    out += "<p>" + escaped(class_rule_line(l)) + "</p>\n";
    out += "<table>\n<tr><th>rank</th><th>pilot</th><th>rating</th><th>95% interval</th>"
           "<th>vs next</th><th>harm/min</th><th>lost/min</th><th>player ships</th>"
           "<th>rival ships</th></tr>\n";
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        // Table cells do not pass through text_at, so the name is escaped here. The last row has
        // no next pilot, which is tested before overlaps_next, as that would answer false and read
        // as "apart".
        out += "<tr><td>" + std::to_string(s.rank) + "</td><td>" + escaped(shown_name(l.pilots[p])) +
               "</td><td>" + number(s.rating, 0) + "</td><td>" + number(s.low, 0) + ".." +
               number(s.high, 0) + "</td><td>" +
               (i + 1 == r.order.size() ? "" : overlaps_next(r, i) ? "overlap" : "apart") + "</td><td>" +
               number(per_minute(l, s, s.sum.harm)) + "</td><td>" +
               number(per_minute(l, s, s.sum.tally.lost), 2) + "</td><td>" +
               std::to_string(s.sum.player_ships) + "</td><td>" + std::to_string(s.sum.rival_kills) +
               "</td></tr>\n";
    }
    out += "</table>\n";
    // All four plots end up in one document, so the ids they give svg_open must differ.
    out += ratings_svg(l, r) + pairwise_svg(l, r) + harm_svg(l, r) + deaths_svg(l, r);
    return out + "</body>\n</html>\n";
}
