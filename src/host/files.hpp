#pragma once

// The host's file services that the stages use: names and their resolution,
// the line reader and the writer.

#include "host/file_names.hpp"
#include "host/text_reader.hpp"
#include "host/text_writer.hpp"
