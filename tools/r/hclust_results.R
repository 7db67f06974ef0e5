# Hierarchical classification of a table exported for SYN-TAX 2000
# (File > Export > SYN-TAX 2000: matrix.dat and columns.lab), in base R.
# Writes into the output folder what the program reads back:
#   dendrogram.den  two heading lines, then one line per fusion step of
#                   hclust: the step, the relevé ID (object number) of the
#                   first relevé, in leaf order, of the group joined on the
#                   right, and the height; the last line is the top fusion
#   sequence.dat    two heading lines, then the relevé IDs in leaf order
#   cutree.csv      a cluster table of cutree(h, k) for k = n - 1 down to 2,
#                   relevés named by their source numbers (columns.lab)
# Items are separated by two blanks; lines end with CR LF.
#
# Rscript hclust_results.R <export folder> <output folder> [method]
# Without an export folder ("-") it classifies a fixed random table of 12
# relevés numbered 101..112.

args <- commandArgs(trailingOnly = TRUE)
input <- if (length(args) >= 1) args[1] else "-"
output <- if (length(args) >= 2) args[2] else "."
method <- if (length(args) >= 3) args[3] else "average"

if (input == "-") {
  set.seed(49)
  X <- matrix(round(runif(12 * 9) ^ 3 * 60), nrow = 9)  # species x relevés
  source_numbers <- 100 + seq_len(12)
} else {
  lines <- readLines(file.path(input, "matrix.dat"), warn = FALSE)
  counts <- scan(text = lines[2], quiet = TRUE)
  X <- matrix(scan(text = lines[-(1:2)], quiet = TRUE), nrow = counts[1], ncol = counts[2], byrow = TRUE)
  source_numbers <- scan(file.path(input, "columns.lab"), quiet = TRUE)[-1]
}
n <- ncol(X)
h <- hclust(dist(t(X)), method = method)
position <- integer(n)
position[h$order] <- seq_len(n)

# The leaves under each merge, as their first position in leaf order.
first <- integer(n - 1)
first_of <- function(node) if (node < 0) position[-node] else first[node]
right_first <- integer(n - 1)
for (i in seq_len(n - 1)) {
  first[i] <- min(first_of(h$merge[i, 1]), first_of(h$merge[i, 2]))
  right_first[i] <- first_of(h$merge[i, 2])
}

write_crlf <- function(text, path) {
  con <- file(path, open = "wb")
  writeBin(charToRaw(paste0(paste(text, collapse = "\r\n"), "\r\n")), con)
  close(con)
}

steps <- sprintf("%d  %d  %.6f", seq_len(n - 1), h$order[right_first], h$height)
write_crlf(c("hclust dendrogram", paste("method", method), steps), file.path(output, "dendrogram.den"))
write_crlf(c("hclust leaf order", paste(n, "objects"), paste(h$order, collapse = "  ")),
           file.path(output, "sequence.dat"))

ks <- seq(n - 1, 2)
groups <- sapply(ks, function(k) cutree(h, k = k))
table_lines <- c(paste0(n, ",samples"), paste0(length(ks), ",groups"),
                 paste(rep(",C", length(ks)), collapse = ""),
                 paste0(",", paste0("Gr_", ks, collapse = ",")),
                 apply(cbind(source_numbers, groups), 1, paste, collapse = ","))
write_crlf(table_lines, file.path(output, "cutree.csv"))
