#pragma once

// Answer to a question about files already at their destinations.
enum class ExistingFilesChoice { Replace, Skip, Cancel };
