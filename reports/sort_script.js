// Sorts a table's body by the clicked column: numbers as numbers, the
// rest as text in the page's language; a second click reverses. Pages carry
// it inline, allowed by its SHA-256 in their content security policy.
var collator = new Intl.Collator(document.documentElement.lang);
document.querySelectorAll("table.sortable").forEach(function (table) {
  table.querySelectorAll("th").forEach(function (th, column) {
    th.classList.add("sortable");
    th.addEventListener("click", function () {
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      var down = th.getAttribute("aria-sort") !== "descending";
      table.querySelectorAll("th").forEach(function (other) { other.removeAttribute("aria-sort"); });
      th.setAttribute("aria-sort", down ? "descending" : "ascending");
      // Each row's key once, not on every comparison: thousands of entrants sort at once.
      var keyed = rows.map(function (row) {
        var text = row.cells[column].textContent.trim();
        var number = parseFloat(text);
        return {row: row, key: isNaN(number) ? text : number};
      });
      keyed.sort(function (a, b) {
        var x = a.key, y = b.key, order;
        if (typeof x === "number" && typeof y === "number") order = x - y;
        else order = collator.compare(String(x), String(y));
        return down ? -order : order;
      });
      var sorted = document.createDocumentFragment();
      keyed.forEach(function (entry) { sorted.appendChild(entry.row); });
      body.appendChild(sorted);
    });
  });
});
