"""Reads a network file with the tool a researcher would open it with and prints what it found:
"V<TAB>number<TAB>name" per node and "E<TAB>from<TAB>to<TAB>sign<TAB>criterion" per edge, sorted.

usage: read_network.py networkx|igraph graphml|gexf|pajek PATH
"""
import sys


def networkx_graph(form, path):
    import networkx as nx
    if form == "graphml":
        return nx.read_graphml(path), "number", "name", "sign", "criterion"
    if form == "gexf":
        # networkx knows the GEXF drafts only; version 1.3 keeps their elements under its own namespace.
        from networkx.readwrite.gexf import GEXF
        GEXF.versions["1.3"] = {
            "NS_GEXF": "http://gexf.net/1.3",
            "NS_VIZ": "http://gexf.net/1.3/viz",
            "NS_XSI": "http://www.w3.org/2001/XMLSchema-instance",
            "SCHEMALOCATION": "http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd",
            "VERSION": "1.3",
        }
        return nx.read_gexf(path, version="1.3"), "number", "name", "sign", "criterion"
    graph = nx.read_pajek(path)
    for node, data in graph.nodes(data=True):
        data["number"], data["name"] = data["id"], node
    return graph, "number", "name", "weight", "l"


def with_networkx(form, path):
    graph, number, name, sign, criterion = networkx_graph(form, path)
    lines = [f"V\t{int(d[number])}\t{d[name]}" for _, d in graph.nodes(data=True)]
    for u, v, d in graph.edges(data=True):
        lines.append(f"E\t{int(graph.nodes[u][number])}\t{int(graph.nodes[v][number])}\t{int(d[sign])}\t{d[criterion]}")
    return lines


def with_igraph(form, path):
    import igraph
    if form == "graphml":
        graph = igraph.Graph.Read_GraphML(path)
        numbers, names = graph.vs["number"], graph.vs["name"]
        signs, criteria = graph.es["sign"], graph.es["criterion"]
    else:
        graph = igraph.Graph.Read_Pajek(path)
        numbers, names = range(1, graph.vcount() + 1), graph.vs["id"]
        signs, criteria = graph.es["weight"], graph.es["label"]
    lines = [f"V\t{int(numbers[k])}\t{names[k]}" for k in range(graph.vcount())]
    for k, edge in enumerate(graph.es):
        lines.append(f"E\t{int(numbers[edge.source])}\t{int(numbers[edge.target])}\t{int(signs[k])}\t{criteria[k]}")
    return lines


tool, form, path = sys.argv[1:4]
lines = with_networkx(form, path) if tool == "networkx" else with_igraph(form, path)
sys.stdout.write("".join(line + "\n" for line in sorted(lines)))
