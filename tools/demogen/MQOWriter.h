// Writes materials and triangle objects as a Metasequoia text document (MQO).
#pragma once

#include "mmd/MQOObject.h"

#include <string>
#include <vector>

class CMQOWriter {
public:
    CMQOWriter() = default;
    virtual ~CMQOWriter() = default;

    // Objects are given in the form the reader hands on (z reversed, no translation), so that
    // reading the written document gives them back; names and texture paths are ASCII.
    std::string Write(const std::vector<mmd::SMQOMaterial>& materials,
                      const std::vector<mmd::SMQOObject>& objects) const;

private:
    static void WriteMaterial(std::string& out, const mmd::SMQOMaterial& material);
    static void WriteObject(std::string& out, const mmd::SMQOObject& object);
};
