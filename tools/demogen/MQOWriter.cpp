/*
 * Turns materials and triangle objects into one MQO text document held in a string, with every
 * line ended by CR LF. Write emits a fixed scene block, then a material chunk whose count matches
 * the list, then each object in turn, then the closing Eof line. WriteMaterial and WriteObject
 * only append to the string that Write passes them, and Append formats one number at a time with
 * printf rules.
 */
#include "MQOWriter.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Formats one double into a 64-byte buffer and appends it; snprintf cuts off anything longer than
// 63 characters.
void Append(std::string& out, const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

}  // namespace

std::string CMQOWriter::Write(const std::vector<mmd::SMQOMaterial>& materials,
                              const std::vector<mmd::SMQOObject>& objects) const
{
    std::string out = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";
    out += "Scene {\r\n\tpos 0.0000 0.0000 1500.0000\r\n\tlookat 0.0000 0.0000 0.0000\r\n";
    out += "\thead -0.5236\r\n\tpich 0.5236\r\n\tortho 0\r\n\tzoom2 5.0000\r\n";
    out += "\tamb 0.250 0.250 0.250\r\n}\r\n";
    out += "Material " + std::to_string(materials.size()) + " {\r\n";
    for (const mmd::SMQOMaterial& material : materials) WriteMaterial(out, material);
    out += "}\r\n";
    for (const mmd::SMQOObject& object : objects) WriteObject(out, object);
    out += "Eof\r\n";
    return out;
}

void CMQOWriter::WriteMaterial(std::string& out, const mmd::SMQOMaterial& material)
{
    out += "\t\"" + material.name + "\" shader(3) col(";
    // The four colour components share one col() entry, separated by single spaces, as in
    // col(1.000 0.800 0.700 1.000).
    for (int i = 0; i < 4; ++i) Append(out, i == 0 ? "%.3f" : " %.3f", material.color[i]);
    Append(out, ") dif(%.3f)", material.diffuse);
    Append(out, " amb(%.3f)", material.ambient);
    Append(out, " emi(%.3f)", material.emissive);
    Append(out, " spc(%.3f)", material.specular);
    Append(out, " power(%.2f)", material.power);
    if (!material.texture.empty()) out += " tex(\"" + material.texture + "\")";
    out += "\r\n";
}

void CMQOWriter::WriteObject(std::string& out, const mmd::SMQOObject& object)
{
    out += "Object \"" + object.name + "\" {\r\n\tdepth 0\r\n\tfolding 0\r\n\tvisible 15\r\n";
    out += "\tlocking 0\r\n\tshading 1\r\n\tfacet 59.5\r\n\tcolor 0.898 0.498 0.698\r\n";
    out += "\tcolor_type 0\r\n";
    out += "\tvertex " + std::to_string(object.vertices.size()) + " {\r\n";
    for (const mmd::SMQOVertex& vertex : object.vertices) {
        // The reader reverses z; the document holds it the other way round.
        Append(out, "\t\t%.4f", vertex.position[0]);
        Append(out, " %.4f", vertex.position[1]);
        // Adding 0.0 turns a negated zero into +0.0, so z = 0 is written as 0.0000 rather than
        // -0.0000.
        Append(out, " %.4f\r\n", -vertex.position[2] + 0.0);
    }
    out += "\t}\r\n\tface " + std::to_string(object.triangles.size()) + " {\r\n";
    for (const mmd::SMQOTriangle& triangle : object.triangles) {
        out += "\t\t3 V(" + std::to_string(triangle.vertices[0]) + " " +
               std::to_string(triangle.vertices[1]) + " " + std::to_string(triangle.vertices[2]) +
               ")";
        // A negative material leaves the face without an M() entry.
        if (triangle.material >= 0) out += " M(" + std::to_string(triangle.material) + ")";
        out += " UV(";
        for (int corner = 0; corner < 3; ++corner) {
            // uv holds the three u values and then the three v values; they are written as a u v
            // pair per corner, in the order uv[0] uv[3] uv[1] uv[4] uv[2] uv[5].
            Append(out, corner == 0 ? "%.5f" : " %.5f", triangle.uv[corner]);
            Append(out, " %.5f", triangle.uv[3 + corner]);
        }
        out += ") COL(";
        for (int corner = 0; corner < 3; ++corner) {
            if (corner > 0) out += " ";
            out += std::to_string(triangle.colors[corner]);
        }
        out += ")\r\n";
    }
    out += "\t}\r\n}\r\n";
}
